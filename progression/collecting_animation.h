// The collecting-coins burst: coins fly from a reward label to the coin counter, then it goes away.
#pragma once
#include "platform/core/component.h"

class GameObject;

class CollectingAnimation : public ComponentOf<CollectingAnimation> {
 public:
  GameObject* collectingCoin = nullptr;  // one coin (a child template of the effect)
  int amount = 6;                        // coins the burst launches

  // Starts the burst and schedules the effect's own removal after 0.9 s.
  void Start() override;
  void OnCloned(const CloneMap& map) override;
  // Launches one coin toward the object tagged "Coin".
  void MoveToTarget();

 private:
  Routine SpawnCoins();
  Routine CoinSound();
  float bornAt_ = 0.0f;  // game time of Start; the effect lives kLifetime seconds from then
  static constexpr float kLifetime = 0.9f;
};
