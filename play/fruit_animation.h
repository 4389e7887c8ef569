// Makes a whole fruit on a tray do a full turn now and then.
#pragma once
#include "platform/core/component.h"

class FruitAnimation : public ComponentOf<FruitAnimation> {
 public:
  float timeWait = 1.5f;  // shortest wait before the next turn, seconds of real time

  void Start() override;
  Routine Turning();
};
