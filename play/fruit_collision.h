// A whole fruit's hit rule: a weapon entering it cuts it (a pooled cut fruit takes its place) and scores.
#pragma once
#include "platform/core/component.h"

class GameObject;

class FruitCollision : public ComponentOf<FruitCollision> {
 public:
  int fruitOrder = 0;                    // cut-fruit kind taken from the pool
  GameObject* gameController = nullptr;  // found at start

  void Start() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  bool IsCut() const { return cut_; }

 private:
  bool cut_ = false;  // a fruit is cut once even if two areas of a weapon enter it
};
