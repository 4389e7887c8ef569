// The press effect: 10 % larger while held.
#include "play/event_trigger_ex.h"

#include "platform/core/game_object.h"

void EventTriggerEx::OnPointerDown(const PointerEvent& /*e*/) {
  // A repeated down while held would compound the growth to 1.21, which a single up could not
  // undo.
  if (pressed_) return;
  pressed_ = true;
  transform()->SetLocalScale(transform()->LocalScale() * kPressScale);
}

void EventTriggerEx::OnPointerUp(const PointerEvent& /*e*/) {
  if (!pressed_) return;
  pressed_ = false;
  // Divides the current scale, so no resting scale has to be stored.
  transform()->SetLocalScale(transform()->LocalScale() / kPressScale);
}
