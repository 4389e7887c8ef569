// Looping motions of one interface element: a pulse, a hop, a fly-away.
#pragma once
#include "platform/core/component.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

class RectTransform;

class UIAnimation : public ComponentOf<UIAnimation> {
 public:
  bool scaleSize = false;                // pulse from the start
  RectTransform* originalPos = nullptr;  // the rectangle StartBounce moves into place
  Tween tweenScaleSize;                  // the running pulse

  void Start() override;
  void OnCloned(const CloneMap& map) override;
  // Starts the pulse after `timeWait` seconds of game time.
  void ScaleSize(float timeWait);
  // Ends the pulse, jumping to its end value first.
  void KillScaleSize();
  // Puts `originalPos` at anchored y -55.56 and starts the hop.
  void StartBounce();
  // Starts the rate button's hop.
  void StartBounceRate();
  // Floats the element 100 units up over 2 s, then destroys its object.
  void Fly();

 private:
  Routine Bounce();
  Routine BounceRate();
  Routine Hop();
};
