// Grows a new tray in from nothing.
#pragma once
#include "platform/core/component.h"

class TrayAnimation : public ComponentOf<TrayAnimation> {
 public:
  float speed = 4.0f;  // growth per second (1 = full size)
  float ratio = 0.0f;  // 0..1

  void Awake() override;
  void Start() override;
  Routine Grow();
};
