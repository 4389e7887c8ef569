// Buttons: a click runs the listeners while the button is interactable and its object active.
#include "platform/ui/button.h"

#include "platform/core/game_object.h"

void Button::OnPointerClick(const PointerEvent& /*e*/) { Press(); }

void Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}
