// The play field's boundary: a weapon leaving it comes back (or loses the stage), fruit leaving it
// are removed and cut fruit go back to their pool.
#pragma once
#include "platform/core/component.h"

class GameController;

class DestroyByContact : public ComponentOf<DestroyByContact> {
 public:
  GameController* gameController = nullptr;  // found at start on the object tagged "GameController"

  void Start() override;
  void OnTriggerExit2D(Collider2D* other) override;
};
