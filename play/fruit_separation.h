// One half of a cut fruit: thrown off by a force once and spinning a little every frame.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

class Rigidbody2D;

class FruitSeparation : public ComponentOf<FruitSeparation> {
 public:
  float direction = 1.0f;  // sideways sense of this half (1 or -1)
  Vec2 power{};            // the last base force
  Rigidbody2D* r2d = nullptr;
  float angle = 0.0f;  // spin, degrees per frame

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCloned(const CloneMap& map) override;
  // Throws the half off: order 1 the wide throw, otherwise the narrow one, around `force`. The
  // force reaches the body before the next physics step.
  void Divide(int order, Vec2 force);

 private:
  // A half is thrown while its cut fruit is being switched on, when its own body may not be in
  // the physics world yet; the force waits for the next update of the half.
  Vec2 pending_{};
  bool hasPending_ = false;
  void ApplyPending();
};
