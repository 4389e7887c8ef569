// One on/off row of the options card: its button shows the setting's state and flips it.
#pragma once
#include <functional>

#include "platform/core/component.h"

class Text;

class OptionToggle : public ComponentOf<OptionToggle> {
 public:
  std::function<bool()> isOn;
  std::function<void(bool)> setOn;
  Text* state = nullptr;  // the button's caption: ON or OFF

  // Flips the setting (the button's press) and shows its new state.
  void Flip();
  void Refresh();
  void OnEnable() override { Refresh(); }
};
