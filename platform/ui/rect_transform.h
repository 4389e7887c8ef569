// A widget's transform: anchors, pivot, anchored position and size in canvas reference units.
// Its local position is the anchor point inside the parent's rect plus the anchored position,
// measured from the parent's pivot; setting the position moves the anchored position.
#pragma once
#include "platform/core/transform.h"

class Component;
class GameObject;

class RectTransform : public Transform {
 public:
  explicit RectTransform(GameObject* owner) : Transform(owner, false) {}
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  Vec2 LocalPosition() const override;
  void SetLocalPosition(Vec2 p) override;
  // The rect in local units relative to this pivot (x, y of the lower-left corner).
  Rect LocalRect() const;
  // Size after anchors stretch it.
  Vec2 Size() const;
  // The rect in canvas units (origin at the canvas centre, y up), rotation and scale ignored
  // except for the scale of the whole chain.
  Rect CanvasRect() const;
  // Stretch to fill the parent (anchors 0..1, zero size delta).
  void Stretch();
  // Size() and LocalPosition() for a given parent rect (size and pivot), for top-down layout.
  Vec2 SizeIn(Vec2 parentSize) const { return sizeDelta + (anchorMax - anchorMin).Scaled(parentSize); }
  Vec2 LocalPositionIn(Vec2 parentSize, Vec2 parentPivot) const {
    // The anchor reference point lies between the anchors as the pivot lies between the edges.
    const Vec2 anchor = anchorMin + (anchorMax - anchorMin).Scaled(pivot);
    return (anchor - parentPivot).Scaled(parentSize) + anchoredPosition;
  }
};

// The transform of a widget (an object made with GameObject::Def::ui), checked: nullptr for
// nullptr, and for a world object's transform (which is a mistake in the caller: it asserts).
RectTransform* RectOf(Transform* transform);
RectTransform* RectOf(const GameObject* object);
RectTransform* RectOf(const Component* component);  // its object's
