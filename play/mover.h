// Flies a thrown weapon straight up at its own speed while it is active.
#pragma once
#include "platform/core/component.h"

class Mover : public ComponentOf<Mover> {
 public:
  float moveSpeed = 24.0f;  // world units per second upward
  bool isActive = false;    // flying
  bool collided = false;    // this flight has entered at least one fruit

  void Start() override;
  void Update() override;
  void setSpeed(float speed) { moveSpeed = speed; }
  void setActive(bool active) { isActive = active; }
  // Starts the flight. When this frame's Update has already passed (the throw was read by a
  // component updated later), the first step is taken now, so the frame that takes the throw
  // shows the weapon climbing. Between frames the next frame takes the first step.
  void Launch();

 private:
  void Climb();
  int updatedFrame_ = -1;  // Time::frameCount of the last Update
  bool launched_ = false;  // no step taken yet since Launch
};
