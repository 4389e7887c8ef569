// Widget placement on the screen, shared by drawing and hit testing so the two always agree.
#include "platform/ui/widget_geometry.h"

#include <string>
#include <unordered_set>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

const RectTransform* RectOf(const GameObject* object) {
  auto* rect = dynamic_cast<const RectTransform*>(object->transform());
  if (!rect) {
    static std::unordered_set<std::string> reported;
    if (reported.insert(object->name).second)
      Log::Error("Widget '" + object->name +
                 "' has a plain transform; create it with ui = true so it gets a RectTransform.");
  }
  return rect;
}

// Canvas units of a point relative to the canvas centre.
Vec2 CanvasOrigin(const Canvas* canvas) {
  return canvas && canvas->transform() ? canvas->transform()->Position() : Vec2{0, 0};
}

}  // namespace

const Canvas* RootCanvasOf(const GameObject* object) {
  const Canvas* found = nullptr;
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->Parent())
    if (auto* canvas = t->gameObject()->GetComponent<Canvas>()) found = canvas;
  return found;
}

float PixelsPerCanvasUnit(const Canvas* canvas) {
  if (canvas) return 1.0f / canvas->ScaleFactor();
  return 1.0f / Camera::CanvasScale();
}

bool PlaceWidget(const GameObject* object, WidgetPlacement& out) {
  const RectTransform* rect = RectOf(object);
  if (!rect) return false;
  const Canvas* canvas = RootCanvasOf(object);
  out.pixelsPerUnit = PixelsPerCanvasUnit(canvas);
  out.scale = rect->LossyScale();
  out.rotation = rect->Rotation();
  const Vec2 p = rect->Position() - CanvasOrigin(canvas);
  const Vec2 pivotPx{static_cast<float>(Screen::width) / 2 + p.x * out.pixelsPerUnit,
                     static_cast<float>(Screen::height) / 2 - p.y * out.pixelsPerUnit};
  out.unscaledSize = rect->Size() * out.pixelsPerUnit;
  const Vec2 size = out.unscaledSize.Scaled(out.scale);
  out.pivot = {rect->pivot.x, 1.0f - rect->pivot.y};
  out.dest = {pivotPx.x - out.pivot.x * size.x, pivotPx.y - out.pivot.y * size.y, size.x, size.y};
  return true;
}

bool WidgetContains(const GameObject* object, Vec2 screenPoint) {
  const RectTransform* rect = RectOf(object);
  if (!rect) return false;
  const Vec2 scale = rect->LossyScale();
  if (scale.x == 0.0f || scale.y == 0.0f) return false;  // collapsed by a tween: nothing to hit
  const Canvas* canvas = RootCanvasOf(object);
  const float ppu = PixelsPerCanvasUnit(canvas);
  const Vec2 canvasPoint = Vec2{screenPoint.x - static_cast<float>(Screen::width) / 2,
                                screenPoint.y - static_cast<float>(Screen::height) / 2} /
                               ppu +
                           CanvasOrigin(canvas);
  const Vec2 local = rect->InverseTransformPoint(canvasPoint);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;  // zero scale
  return rect->LocalRect().Contains(local);
}
