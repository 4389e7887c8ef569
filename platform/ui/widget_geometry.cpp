// Widget placement on the screen, shared by drawing and hit testing so the two always agree.
#include "platform/ui/widget_geometry.h"

#include <string>
#include <unordered_set>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

const RectTransform* WidgetRect(const GameObject* object) {
  auto* rect = dynamic_cast<const RectTransform*>(object->transform());
  if (!rect) {
    struct Reported {
      std::unordered_set<std::string> names;  // said once a run
    };
    if (RunContext::Get<Reported>().names.insert(object->name).second)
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
  // The walk goes on to the root instead of stopping at the first canvas, so with nested canvases
  // the last one found, the outermost, wins.
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->Parent())
    if (auto* canvas = t->gameObject()->GetComponent<Canvas>()) found = canvas;
  return found;
}

float PixelsPerCanvasUnit(const Canvas* canvas) {
  // The scale factor counts canvas units per pixel, hence the inverse: a factor of 0.5 gives 2
  // pixels per unit.
  if (canvas) return 1.0f / canvas->ScaleFactor();
  return 1.0f / Camera::CanvasScale();
}

namespace {

// Matched by pointer, with the placement held as a copy, so a transform changed while it is set
// does not show in PlaceWidget until the next SetCurrentWidget.
const GameObject* currentObject = nullptr;
WidgetPlacement currentPlacement;

// The placement of a rect whose pivot is at `p` canvas units from the canvas centre.
void Place(Vec2 p, float rotation, Vec2 scale, Vec2 size, Vec2 pivot, float ppu, WidgetPlacement& out) {
  out.pixelsPerUnit = ppu;
  out.scale = scale;
  out.rotation = rotation;
  // Canvas y grows upwards and dest y downwards, so y and the pivot are flipped. On an 800x600
  // screen at 2 pixels per unit, p (100, 50) lands at (600, 200); a 40x20 rect at scale 1 with
  // pivot (0, 0) then gets out.pivot (0, 1) and dest (600, 160, 80, 40).
  const Vec2 pivotPx{static_cast<float>(Screen::width) / 2 + p.x * ppu,
                     static_cast<float>(Screen::height) / 2 - p.y * ppu};
  out.unscaledSize = size * ppu;
  const Vec2 scaled = out.unscaledSize.Scaled(scale);
  out.pivot = {pivot.x, 1.0f - pivot.y};
  out.dest = {pivotPx.x - out.pivot.x * scaled.x, pivotPx.y - out.pivot.y * scaled.y, scaled.x, scaled.y};
}

}  // namespace

bool PlaceWidget(const GameObject* object, WidgetPlacement& out) {
  // The null test matters because currentObject is null between draws and would otherwise match a
  // null object.
  if (object && object == currentObject) {
    out = currentPlacement;
    return true;
  }
  const RectTransform* rect = WidgetRect(object);
  if (!rect) return false;
  const Canvas* canvas = RootCanvasOf(object);
  Place(rect->Position() - CanvasOrigin(canvas), rect->Rotation(), rect->LossyScale(), rect->Size(),
        rect->pivot, PixelsPerCanvasUnit(canvas), out);
  return true;
}

void SetCurrentWidget(const GameObject* object, const WidgetPlacement* placement) {
  currentObject = placement ? object : nullptr;
  if (placement) currentPlacement = *placement;
}

WidgetNode CanvasRootNode(const Canvas& canvas) {
  WidgetNode node;
  const Transform* t = canvas.transform();
  const float c = std::cos(t->Rotation() * Mathf::Deg2Rad), s = std::sin(t->Rotation() * Mathf::Deg2Rad);
  node.scale = t->LossyScale();
  node.rotation = t->Rotation();
  // The matrix is rotation times scale: each column is a rotated local axis stretched by its own
  // scale. The origin keeps its default, as children are measured from the canvas centre.
  node.m00 = c * node.scale.x;
  node.m01 = -s * node.scale.y;
  node.m10 = s * node.scale.x;
  node.m11 = c * node.scale.y;
  node.size = canvas.CanvasSize();
  const auto* rect = dynamic_cast<const RectTransform*>(t);
  node.pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
  node.isRect = true;  // even on a plain transform a canvas spans the screen for its children
  node.pixelsPerUnit = PixelsPerCanvasUnit(&canvas);
  return node;
}

WidgetNode ChildNode(const WidgetNode& parent, const GameObject& child) {
  const Transform* t = child.transform();
  const auto* rect = dynamic_cast<const RectTransform*>(t);
  // A plain parent is a point at its origin, as RectTransform measures it.
  const Vec2 parentSize = parent.isRect ? parent.size : Vec2{0, 0};
  const Vec2 parentPivot = parent.isRect ? parent.pivot : Vec2{0.5f, 0.5f};
  const Vec2 local = rect ? rect->LocalPositionIn(parentSize, parentPivot) : t->LocalPosition();
  WidgetNode node;
  // The parent's matrix turns and stretches the local offset before it is added to the parent's
  // origin.
  node.origin = {parent.origin.x + parent.m00 * local.x + parent.m01 * local.y,
                 parent.origin.y + parent.m10 * local.x + parent.m11 * local.y};
  const float c = std::cos(t->LocalRotation() * Mathf::Deg2Rad),
              s = std::sin(t->LocalRotation() * Mathf::Deg2Rad);
  const Vec2 ls = t->LocalScale();
  // Parent matrix times local rotation times local scale. Under an identity parent, a 90 degree
  // turn with scale (2, 1) gives m10 = 2 and m01 = -1, so local x points up at double length.
  node.m00 = (parent.m00 * c + parent.m01 * s) * ls.x;
  node.m01 = (-parent.m00 * s + parent.m01 * c) * ls.y;
  node.m10 = (parent.m10 * c + parent.m11 * s) * ls.x;
  node.m11 = (-parent.m10 * s + parent.m11 * c) * ls.y;
  node.rotation = parent.rotation + t->LocalRotation();
  node.scale = parent.scale.Scaled(ls);
  node.size = rect ? rect->SizeIn(parentSize) : Vec2{0, 0};
  node.pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
  node.isRect = rect != nullptr;
  node.pixelsPerUnit = parent.pixelsPerUnit;
  return node;
}

bool PlaceNode(const WidgetNode& node, WidgetPlacement& out) {
  if (!node.isRect) return false;
  Place(node.origin, node.rotation, node.scale, node.size, node.pivot, node.pixelsPerUnit, out);
  return true;
}

bool WidgetContains(const GameObject* object, Vec2 screenPoint) {
  const RectTransform* rect = WidgetRect(object);
  if (!rect) return false;
  const Vec2 scale = rect->LossyScale();
  if (scale.x == 0.0f || scale.y == 0.0f) return false;  // collapsed by a tween: nothing to hit
  const Canvas* canvas = RootCanvasOf(object);
  const float ppu = PixelsPerCanvasUnit(canvas);
  // Both the point and canvas units have y upwards, so unlike Place nothing is flipped: (600, 400)
  // on an 800x600 screen at 2 pixels per unit becomes (100, 50), plus the canvas origin.
  const Vec2 canvasPoint = Vec2{screenPoint.x - static_cast<float>(Screen::width) / 2,
                                screenPoint.y - static_cast<float>(Screen::height) / 2} /
                               ppu +
                           CanvasOrigin(canvas);
  const Vec2 local = rect->InverseTransformPoint(canvasPoint);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;  // zero scale
  // With rotation and scale undone by the inverse transform, a plain test against the unrotated
  // local rect is enough.
  return rect->LocalRect().Contains(local);
}
