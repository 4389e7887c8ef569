// An unscored cut: a weapon entering this object replaces it by a copy of `objectSeparation`.
#pragma once
#include "platform/core/component.h"

class GameObject;

class Separation : public ComponentOf<Separation> {
 public:
  GameObject* objectSeparation = nullptr;  // template created where the object is cut

  void OnTriggerEnter2D(Collider2D* other) override;

 private:
  bool cut_ = false;
};
