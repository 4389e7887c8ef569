// The occasional full turn of a whole fruit.
#include "play/fruit_animation.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kFirstWait = 1.5f;  // shortest wait before the first turn
constexpr float kLaterWait = 3.5f;  // shortest wait before each later turn
constexpr float kLongestWait = 6.0f;
constexpr float kTurnSeconds = 1.0f;
}  // namespace

void FruitAnimation::Start() {
  timeWait = kFirstWait;
  StartCoroutine(Turning());
}

Routine FruitAnimation::Turning() {
  for (;;) {
    co_await WaitForSecondsRealtime{Random::RangeFloat(timeWait, kLongestWait)};
    // One full turn backwards from wherever the fruit stands on its turning tray.
    Tweens::LocalRotate(transform(), transform()->LocalRotation() - 360.0f, kTurnSeconds,
                        RotateMode::FastBeyond360);
    timeWait = kLaterWait;
  }
}
