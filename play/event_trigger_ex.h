// A press effect for widgets: grows by 10 % while a pointer is down on it.
#pragma once
#include "platform/core/component.h"

class EventTriggerEx : public ComponentOf<EventTriggerEx> {
 public:
  static constexpr float kPressScale = 1.1f;
  bool HandlesPointer() const override { return true; }
  // A press effect takes no drags: a swipe that starts on the widget belongs to its strip.
  bool HandlesDrag() const override { return false; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  bool pressed_ = false;  // so an up without a down never shrinks the widget
};
