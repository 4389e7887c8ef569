// The reusable flying coin: captioned with an amount, flies to the coin counter and hides itself.
#pragma once
#include "platform/core/component.h"

class Transform;

class FlyCoinAnimation : public ComponentOf<FlyCoinAnimation> {
 public:
  Transform* target = nullptr;            // where the coin flies (the coin counter)
  Transform* originalPosition = nullptr;  // where each flight starts

  // Puts the coin back at its start, at scale 0.
  void Reset();
  // Flies the coin to `target`; the coin sound plays and the coin hides 0.65 s later.
  void PlayAnim();

 private:
  Routine HideAfterFlight();
};
