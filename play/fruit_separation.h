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
  float angle = 0.0f;      // spin, degrees per frame

  void Start() override;
  void Update() override;
  void OnCloned(const CloneMap& map) override;
  // Throws the half off: order 1 the wide throw, otherwise the narrow one, around `force`.
  void Divide(int order, Vec2 force);
};
