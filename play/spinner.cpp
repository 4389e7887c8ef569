// The reward wheel. The reward is drawn first; the starting speed then follows from the braking
// law (0.02 s steps: 0.9 x speed degrees per step, speed falling by 0.02 D per step), which turns
// the wheel 22.5 v^2 / D + 0.45 v degrees in total.
#include "play/spinner.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/time.h"
#include "play/game_controller.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"
#include "services/bridge/bridge_controller.h"

namespace {
// Draws the reward before anything moves, solves for the starting speed that carries the wheel
// from its present angle to that reward's sector, then brakes it in fixed steps until it stops.
// Spin sets curGift, curSpeed and isSpin; FixedUpdate uses them and pays out when the speed runs
// out. Both apply the same braking value, so decreaseSpeed must not change while the wheel turns.
constexpr float kNineTurns = 3240.0f;
constexpr float kMaxOffset = 35.0f;  // degrees either side of a sector's centre
constexpr float kStepTurn = 45.0f;   // degrees per second per unit of speed
constexpr float kPaidCounterDelay = 0.5f;
}  // namespace

int Spinner::GiftForDraw(int draw) {
  if (draw < 50) return 1;
  if (draw < 80) return 2;
  // Inclusive, unlike the tests above: 94 still gives reward 3, leaving 95 to 99 for reward 4.
  if (draw <= 94) return 3;
  return 4;
}

// Needs a non-zero a. Spin passes a = 0.45 and a negative c, so the first root tried is the
// positive one.
float Spinner::giaiPT(float a, float b, float c) {
  float delta = b * b - 4.0f * a * c;
  if (delta < 0.0f) return -1.0f;
  if (delta == 0.0f) {
    float x = -b / (2.0f * a);
    return x > 0.0f ? x : -1.0f;
  }
  float s = std::sqrt(delta);
  float x1 = (s - b) / (2.0f * a);
  return x1 > 0.0f ? x1 : (-b - s) / (2.0f * a);
}

void Spinner::Spin() {
  if (!spin) {
    Log::Error("Spinner has no wheel (spin); the spin screen cannot turn");
    return;
  }
  float d = decreaseSpeed;
  if (!(d > 0.0f)) {
    Log::Error("Spinner.decreaseSpeed must be above 0; braking at 1 per second instead");
    d = 1.0f;
  }
  lastAngle = std::fmod(spin->LocalRotation(), 360.0f);
  if (lastAngle < 0.0f) lastAngle += 360.0f;
  rd = Random::RangeInt(0, 99);
  curGift = GiftForDraw(rd);
  angle = Random::RangeFloat(-kMaxOffset, kMaxOffset);
  // From 90 degrees with reward 2 and offset 10, theta is 3240 + 225 - 90 + 10 = 3385; the wheel
  // rests at 3475, which is 235, 10 past the centre.
  float theta = kNineTurns + SectorCentre(curGift) - lastAngle + angle;
  float c0 = -0.02f * d, d0 = 0.02f * d;
  float a = (c0 / d0 + 2.0f) * 0.45f;
  float b = -0.45f * c0;
  float c = -(d0 * theta);
  float v = giaiPT(a, b, c);
  speed = curSpeed = v;
  isSpin = true;
  if (SoundManager::Instance) SoundManager::Instance->PlaySpinSound();
}

void Spinner::FixedUpdate() {
  if (!isSpin || !spin) return;
  float step = Time::fixedDeltaTime;
  float d = decreaseSpeed > 0.0f ? decreaseSpeed : 1.0f;
  // Turning before braking matches the sum behind Spin's equation; the other order would lose the
  // full-speed step and stop short.
  spin->Rotate(kStepTurn * step * curSpeed);
  curSpeed -= step * d;
  if (curSpeed > 0.0f) return;
  isSpin = false;
  int index = curGift - 1;
  if (collectingCoin && rewardIcons[index]) Instantiate(collectingCoin, rewardIcons[index]);
  auto* ui = GetComponent<UIManager>();
  if (ui) ui->ShowButtonNext();
  GameController* gc = GetComponent<GameController>();
  if (!gc) gc = GameController::Instance;
  if (gc) gc->ReceiveCoin(reward[index], kPaidCounterDelay);
  if (SoundManager::Instance) SoundManager::Instance->PlayClaimSpinSound();
}

void Spinner::WatchVideoToSpin() {
  if (!BridgeController::instance) return;
  // The video may outlast this object, so the callback checks the Ref before spinning.
  Ref<Spinner> self(this);
  BridgeController::instance->ShowRewardedAd(MakeEvent([self] {
                                               Spinner* s = self.Get();
                                               if (!s) return;
                                               s->Spin();
                                               if (auto* ui = s->GetComponent<UIManager>())
                                                 ui->DisableWatchAdSpin();
                                             }),
                                             nullptr);
}
