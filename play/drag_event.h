// Snaps the shop's strip of weapon pages to the nearest page when a drag of it ends.
#pragma once
#include "platform/core/component.h"

class RectTransform;

class DragEvent : public ComponentOf<DragEvent> {
 public:
  RectTransform* content = nullptr;  // the horizontal strip of pages
  static constexpr float kSnapSeconds = 0.15f;

  struct Snap {
    int page;
    float targetX;
  };
  // The page and resting x for a strip released at anchored x `x`.
  static Snap SnapFor(float x);

  bool HandlesPointer() const override { return true; }
  void OnEndDrag(const PointerEvent& e) override;
  // Snaps the strip as a released drag does.
  void SnapContent();
};
