// Turns its object steadily about the screen axis.
#pragma once
#include "platform/core/component.h"

class Revolving : public ComponentOf<Revolving> {
 public:
  float speed = 100.0f;  // degrees per second
  void Update() override;
};
