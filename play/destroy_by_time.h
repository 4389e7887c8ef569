// Removes its object a set time after it starts, or on a scene event.
#pragma once
#include "platform/core/component.h"

class DestroyByTime : public ComponentOf<DestroyByTime> {
 public:
  float waitTime = 1.0f;     // seconds of game time
  bool fakeDestroy = false;  // DestroyThis only deactivates the object

  void Start() override;
  void DestroyThis();
};
