// A pooled cut fruit: its two halves are put back together and flung apart each time it is taken
// from the pool and activated.
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

class GameObject;

class FruitCut : public ComponentOf<FruitCut> {
 public:
  std::array<GameObject*, 2> pieces{};  // the halves, each with a FruitSeparation and a body
  Vec2 force1{120.0f, 420.0f};          // base force of the wide throw
  Vec2 force2{40.0f, 330.0f};           // base force of the narrow throw
  int orderFruit = 0;                   // the pool kind
  int orderSound = 0;                   // cut sound index
  GameObject* soundManager = nullptr;   // the object tagged "SoundManager"
  bool firstTime = true;                // true until the activation right after creation has passed

  void OnEnable() override;
  void OnCloned(const CloneMap& map) override;
  // Hands this cut fruit back to the pool.
  void ReturnThisToPool();

  // Puts the halves side by side, as they are before the fling.
  static void JoinHalves(const std::array<GameObject*, 2>& pieces);
  // Plays the cut sound and throws one half (chosen at random) wide and the other narrow.
  static void Fling(const std::array<GameObject*, 2>& pieces, Vec2 force1, Vec2 force2, int sound);
};
