// An on/off row of the options card.
#include "screens/option_toggle.h"

#include "platform/i18n/message.h"
#include "platform/ui/text.h"

void OptionToggle::Flip() {
  if (isOn && setOn) setOn(!isOn());
  Refresh();
}

void OptionToggle::Refresh() {
  if (state && isOn) state->text = isOn() ? N_("ON") : N_("OFF");  // the catalog translates them as shown
}
