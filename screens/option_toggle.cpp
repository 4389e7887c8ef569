// An on/off row of the options card.
#include "screens/option_toggle.h"

#include "platform/ui/text.h"

void OptionToggle::Flip() {
  if (isOn && setOn) setOn(!isOn());
  Refresh();
}

void OptionToggle::Refresh() {
  if (state && isOn) state->text = isOn() ? "ON" : "OFF";
}
