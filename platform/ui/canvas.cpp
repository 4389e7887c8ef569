// The canvas: reference-unit scaling by the width-or-height match, root sizing and tree drawing.
#include "platform/ui/canvas.h"

#include <unordered_set>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_geometry.h"

namespace {

// A button that cannot be pressed draws its target graphic washed out and half transparent.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Recurses with one `greyed` set for the whole walk. A button adds its graphic before this
// object's graphics and children are drawn, so it can grey a graphic of its own or one further
// down the tree.
void DrawTree(GameObject* object, const WidgetNode& node, Renderer& renderer,
              std::unordered_set<const Graphic*>& greyed) {
  if (!object->activeSelf()) return;
  for (auto* button : object->GetComponents<Button>()) {
    if (button->interactable) continue;
    // With no graphic at all this inserts null, which matches nothing because only non-null
    // graphics are looked up.
    greyed.insert(button->targetGraphic ? button->targetGraphic : object->GetComponent<Graphic>());
  }
  WidgetPlacement placement;
  const bool placed = PlaceNode(node, placement);
  for (auto& component : object->Components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (!graphic || !graphic->enabled()) continue;
    renderer.widgetTint = greyed.count(graphic) ? kDisabledTint : Color{1, 1, 1, 1};
    // `placement` lives on this call's stack, so the pointer must be cleared after the loop,
    // before the children are visited. A node that can't be placed still draws, with a null
    // placement.
    SetCurrentWidget(object, placed ? &placement : nullptr);
    graphic->Draw(renderer);
  }
  SetCurrentWidget(nullptr, nullptr);
  renderer.widgetTint = {1, 1, 1, 1};
  for (auto& child : object->transform()->OwnedChildren())
    DrawTree(child.get(), ChildNode(node, *child), renderer, greyed);
}

}  // namespace

float Canvas::ScaleFactor() const {
  static const CanvasScaler defaults;
  const CanvasScaler* scaler = fit_.scaler.Get();
  // Looks the scaler up again when the cached one is gone or sits on another object. Without one
  // the defaults apply and the lookup repeats each call, so a scaler added later is picked up.
  if (!scaler || scaler->gameObject() != gameObject()) {
    CanvasScaler* found = GetComponent<CanvasScaler>();
    fit_.scaler = found;
    scaler = found ? found : &defaults;
  }
  // The cached width and height start at -1, so the first call computes the scale.
  if (Screen::width != fit_.width || Screen::height != fit_.height ||
      scaler->referenceResolution.x != fit_.reference.x ||
      scaler->referenceResolution.y != fit_.reference.y || scaler->matchWidthOrHeight != fit_.match) {
    fit_.width = Screen::width;
    fit_.height = Screen::height;
    fit_.reference = scaler->referenceResolution;
    fit_.match = scaler->matchWidthOrHeight;
    fit_.scale = Camera::CanvasScaleFor(scaler->referenceResolution, scaler->matchWidthOrHeight);
  }
  return fit_.scale;
}

Vec2 Canvas::CanvasSize() const {
  // The factor is units per pixel, hence the multiplication: a 540x960 screen at factor 2 gives
  // 1080x1920 units.
  return Vec2{static_cast<float>(Screen::width), static_cast<float>(Screen::height)} * ScaleFactor();
}

void Canvas::FitToScreen() {
  // A separate flag lets a null result be remembered too, so the cast runs once.
  if (!fit_.rectKnown) {
    fit_.rect = dynamic_cast<RectTransform*>(transform());
    fit_.rectKnown = true;
  }
  RectTransform* rect = fit_.rect;
  if (!rect) return;  // children of a plain-transform canvas measure against CanvasSize() directly
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = CanvasSize();
}

void Canvas::Awake() { FitToScreen(); }

void Canvas::LateUpdate() { FitToScreen(); }

void Canvas::Draw(Renderer& renderer) {
  if (!gameObject()) return;
  FitToScreen();
  // Rebuilt on each draw, so a button made interactable again loses its tint on the next one.
  std::unordered_set<const Graphic*> greyed;
  DrawTree(gameObject(), CanvasRootNode(*this), renderer, greyed);
}
