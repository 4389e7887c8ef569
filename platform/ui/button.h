// A clickable widget: listeners run on click (pointer down and up on it) while interactable.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/unity_event.h"

class Graphic;

class Button : public ComponentOf<Button> {
 public:
  bool interactable = true;
  UnityEvent onClick;
  Graphic* targetGraphic = nullptr;  // greyed when not interactable
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return false; }  // drags pass to a parent (a scrolling strip)
  void OnPointerClick(const struct PointerEvent& e) override;
  // Clicks it as a tap would (does nothing when not interactable or not active).
  void Press();
};
