// Widget layout: a rect placed by anchors inside the parent's rect, positioned by its pivot.
#include "platform/ui/rect_transform.h"

#include <cassert>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace {

// A canvas at the top of a widget tree spans the screen in canvas units, from the moment it is
// added (before any frame has fitted its rect).
const Canvas* RootCanvasAt(const Transform* t) {
  if (!t || !t->gameObject() || dynamic_cast<const RectTransform*>(t->Parent())) return nullptr;
  return t->gameObject()->GetComponent<Canvas>();
}

// The parent's size and pivot; a parent that is not a widget counts as a point at its origin,
// except a canvas on a plain transform, which still spans the canvas.
void ParentRect(const Transform* parent, Vec2& size, Vec2& pivot) {
  size = {0, 0};
  pivot = {0.5f, 0.5f};
  if (!parent) return;
  if (auto* rect = dynamic_cast<const RectTransform*>(parent)) {
    size = rect->Size();
    pivot = rect->pivot;
  } else if (const Canvas* canvas = RootCanvasAt(parent)) {
    size = canvas->CanvasSize();
  }
}

}  // namespace

Vec2 RectTransform::Size() const {
  if (const Canvas* canvas = RootCanvasAt(this)) return canvas->CanvasSize();
  Vec2 parentSize, parentPivot;
  ParentRect(parent_, parentSize, parentPivot);
  return SizeIn(parentSize);
}

Vec2 RectTransform::LocalPosition() const {
  Vec2 parentSize, parentPivot;
  ParentRect(parent_, parentSize, parentPivot);
  return LocalPositionIn(parentSize, parentPivot);
}

void RectTransform::SetLocalPosition(Vec2 p) { anchoredPosition += p - LocalPosition(); }

Rect RectTransform::LocalRect() const {
  const Vec2 s = Size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::CanvasRect() const {
  const Vec2 s = Size().Scaled(LossyScale());
  const Vec2 p = Position();
  return {p.x - pivot.x * s.x, p.y - pivot.y * s.y, s.x, s.y};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

RectTransform* RectOf(Transform* transform) {
  auto* rect = dynamic_cast<RectTransform*>(transform);
  assert((rect || !transform) && "RectOf: the object is not a widget (create it with Def::ui)");
  return rect;
}

RectTransform* RectOf(const GameObject* object) { return object ? RectOf(object->transform()) : nullptr; }
RectTransform* RectOf(const Component* component) {
  return component ? RectOf(component->transform()) : nullptr;
}
