// Lets the shop's strip of weapon pages follow a finger; the page snap on release is DragEvent's.
#pragma once
#include "platform/core/component.h"

class RectTransform;

class ShopPageDrag : public ComponentOf<ShopPageDrag> {
 public:
  RectTransform* content = nullptr;  // the strip of pages (ShopManager.container)
  float slack = 220.0f;              // how far past the first or last page the strip may be pulled

  bool HandlesPointer() const override { return true; }
  // Moves the strip by the drag's horizontal motion, in the strip's own units.
  void OnDrag(const PointerEvent& e) override;
};
