// The occasional full turn of a whole fruit.
#include "play/fruit_animation.h"

#include <cmath>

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
    // One full turn backwards from wherever the fruit stands on its turning tray. The tween
    // starts from the angle read as 0..360, so the target is measured from that same reading:
    // from the raw angle, each turn would sweep one more full turn than the last.
    float standing = std::fmod(transform()->LocalRotation(), 360.0f);
    if (standing < 0.0f) standing += 360.0f;
    Tweens::LocalRotate(transform(), standing - 360.0f, kTurnSeconds, RotateMode::FastBeyond360);
    timeWait = kLaterWait;
  }
}
