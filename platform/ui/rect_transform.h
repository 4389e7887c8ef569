// A widget's transform: anchors, pivot, anchored position and size in canvas reference units.
// Its local position is the anchor point inside the parent's rect plus the anchored position,
// measured from the parent's pivot; setting the position moves the anchored position.
#pragma once
#include "platform/core/transform.h"

class RectTransform : public Transform {
 public:
  explicit RectTransform(GameObject* owner) : Transform(owner) {}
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
};
