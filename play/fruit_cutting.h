// An unpooled cut fruit: created whole, flings its halves once when it starts, never reused.
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

class GameObject;

class FruitCutting : public ComponentOf<FruitCutting> {
 public:
  std::array<GameObject*, 2> pieces{};
  Vec2 force1{120.0f, 420.0f};
  Vec2 force2{40.0f, 330.0f};
  int orderFruit = 0;  // also the cut sound index
  GameObject* soundManager = nullptr;

  void Start() override;
  void OnCloned(const CloneMap& map) override;
};
