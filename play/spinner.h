// The reward wheel: draws one of four coin rewards with fixed odds, then spins the wheel with the
// one starting speed that brings it to rest inside that reward's sector.
#pragma once
#include <array>

#include "platform/core/component.h"

class GameObject;
class Transform;

class Spinner : public ComponentOf<Spinner> {
 public:
  Transform* spin = nullptr;                // the wheel
  float decreaseSpeed = 2.0f;               // D: curSpeed falls by D per second
  std::array<Transform*, 4> rewardIcons{};  // icons of rewards 1..4
  GameObject* collectingCoin = nullptr;     // coin-collection effect template
  std::array<int, 4> reward = {25, 50, 75, 100};
  bool isSpin = false;
  float speed = 0.0f;
  float curSpeed = 0.0f;
  int rd = 0;       // last draw, 0..99
  int curGift = 1;  // reward won, 1..4
  float lastAngle = 0.0f;
  float angle = 0.0f;  // offset inside the sector, -35..35 degrees

  void FixedUpdate() override;

  // Draws a reward and starts the wheel.
  void Spin();
  // A second spin, paid by a rewarded video.
  void WatchVideoToSpin();
  // The positive root of a x^2 + b x + c = 0 (or -1 when there is none).
  float giaiPT(float a, float b, float c);

  // Reward 1..4 for a draw of 0..99 (odds 50, 30, 15, 5).
  static int GiftForDraw(int draw);
  // The wheel angle (0..360) at which reward g's sector is centred.
  static float SectorCentre(int gift) { return 45.0f * (9 - 2 * gift); }
};
