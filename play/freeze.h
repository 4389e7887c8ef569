// Keeps its object's world rotation fixed while its parents turn.
#pragma once
#include "platform/core/component.h"

class Freeze : public ComponentOf<Freeze> {
 public:
  bool originCoordinates = false;  // true: hold no rotation; false: hold the rotation at start
  float origin = 0.0f;             // world rotation remembered at start, degrees

  void Start() override;
  void LateUpdate() override;
};
