// The appear motion of a caption each time it is shown: an optional pop, an optional rise with a
// fade, then an optional callback (the scene hides floating scores and the combo badge with it).
#pragma once
#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"

class FloatingCaption : public ComponentOf<FloatingCaption> {
 public:
  bool pop = true;                 // grows from 40 % with an overshoot in 0.25 s
  float rise = 0.0f;               // canvas units moved up over `seconds` (fading out in the second half)
  float seconds = 0.8f;            // how long one showing plays before `onPlayed`
  std::function<void()> onPlayed;  // run once the showing has played (skipped if hidden first)

  void Awake() override;
  void OnEnable() override;

 private:
  Routine Play();
  Vec2 home_{};
  bool hasHome_ = false;
};
