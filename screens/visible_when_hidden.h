// Shows one object exactly while another is hidden: the bonus timer takes the progress bar's place
// during the bonus stage, when the screen code hides the bar and never shows the timer itself.
#pragma once
#include "platform/core/component.h"

class GameObject;

class VisibleWhenHidden : public ComponentOf<VisibleWhenHidden> {
 public:
  GameObject* watched = nullptr;  // the object whose visibility is followed
  GameObject* target = nullptr;   // shown while `watched` is hidden, hidden while it is shown

  void OnCloned(const CloneMap& map) override;
  void LateUpdate() override;
};
