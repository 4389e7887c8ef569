// The spin patterns of a tray (their table: play/spin_patterns.h). Speeds are degrees per frame; each phase
// tests its limit before each one-frame step, so it ends one step past the limit.
#include "play/trajectory_creation.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "play/game_controller.h"
#include "play/spin_patterns.h"

void TrajectoryCreation::Awake() {
  gameController = nullptr;
  if (GameObject* central = GameObject::FindWithTag("GameController"))
    gameController = central->GetComponent<GameController>();
  if (!gameController) gameController = GameController::Instance;
  speed = 0.0f;
  if (gameController) timeWait = gameController->timeWaitToContinue;
  UpdateSpeed();
}

void TrajectoryCreation::Update() { transform()->Rotate(speed); }

void TrajectoryCreation::UpdateSpeed() {
  if (!gameController) return;
  for (const SpinTuningField& field : kSpinTuning) this->*field.tray = gameController->*field.controller;
}

void TrajectoryCreation::CreateTrajectory(int order, float speedValue) {
  StopCoroutine(pattern_);
  const bool known = order >= 0 && order < kPatternCount;
  const SpinPattern& row = kSpinPatterns[known ? order : kFallbackPattern];
  pattern = row.id;
  this->*row.limit = speedValue;
  pattern_ = StartCoroutine((this->*row.routine)());
}

Routine TrajectoryCreation::SpinAround() {
  for (;;) {
    speed = speedAround;
    co_await NextFrame{};
  }
}

// One phase of a spin pattern. A ramp changes the speed one step per frame (up or down) while
// the speed is on the near side of its bound; the bound is the pattern's limit L, L + 1, 0 or -L.
struct TrayPhase {
  enum Kind { Up, Down, Pause, Hold, Stop } kind;
  enum Bound { Zero, Limit, LimitPlusOne, MinusLimit } bound = Zero;
  bool inclusive = false;  // the ramp also steps when the speed equals the bound
};
namespace {
using P = TrayPhase;

// Patterns 1 and 4: up past L, down to a standstill, stop, pause.
constexpr TrayPhase kFastSlow[] = {{P::Up, P::Limit, true}, {P::Down, P::Zero}, {P::Stop}, {P::Pause}};
// Pattern 2: forward twice (each ending in a pause at about 0), then backward to -L and back.
constexpr TrayPhase kTwoOne[] = {{P::Up, P::Limit, true},
                                 {P::Down, P::Zero},
                                 {P::Pause},
                                 {P::Up, P::Limit, true},
                                 {P::Down, P::Zero},
                                 {P::Pause},
                                 {P::Down, P::MinusLimit, true},
                                 {P::Up, P::Zero},
                                 {P::Stop},
                                 {P::Pause}};
// Pattern 3: forward one degree per frame further than backward.
constexpr TrayPhase kForwardBack[] = {{P::Up, P::LimitPlusOne, true},
                                      {P::Down, P::Zero},
                                      {P::Pause},
                                      {P::Down, P::MinusLimit, true},
                                      {P::Up, P::Zero},
                                      {P::Stop},
                                      {P::Pause}};
// Pattern 5: as pattern 3 to L, holding the top speed each way.
constexpr TrayPhase kForwardBack2[] = {{P::Up, P::Limit, true},
                                       {P::Hold},
                                       {P::Down, P::Zero},
                                       {P::Pause},
                                       {P::Down, P::MinusLimit, true},
                                       {P::Hold},
                                       {P::Up, P::Zero},
                                       {P::Stop},
                                       {P::Pause}};
}  // namespace

Routine TrajectoryCreation::SpinFastSlow() {
  return RunPhases(kFastSlow, std::size(kFastSlow), &maxSpeedFS, 1.0f);
}

Routine TrajectoryCreation::SpinFastSlow2() {
  return RunPhases(kFastSlow, std::size(kFastSlow), &maxSpeedFS2, kDoubleRate);
}

Routine TrajectoryCreation::SpinTwoOne() { return RunPhases(kTwoOne, std::size(kTwoOne), &maxSpeedTO, 1.0f); }

Routine TrajectoryCreation::SpinForwardBack() {
  return RunPhases(kForwardBack, std::size(kForwardBack), &maxSpeedFB, 1.0f);
}

Routine TrajectoryCreation::SpinForwardBack2() {
  return RunPhases(kForwardBack2, std::size(kForwardBack2), &maxSpeedFB, 1.0f);
}

// Plays a pattern's phases over and over. Each ramp tests its bound before each step, so it ends
// on the first frame whose test fails, one step past the bound. The limit is read at each test.
Routine TrajectoryCreation::RunPhases(const TrayPhase* phases, size_t count, const float* limit, float rate) {
  for (;;) {
    for (size_t i = 0; i < count; ++i) {
      const TrayPhase& ph = phases[i];
      auto bound = [&] {
        switch (ph.bound) {
          case TrayPhase::Limit:
            return *limit;
          case TrayPhase::LimitPlusOne:
            return *limit + 1.0f;
          case TrayPhase::MinusLimit:
            return -*limit;
          default:
            return 0.0f;
        }
      };
      switch (ph.kind) {
        case TrayPhase::Up:
          while (ph.inclusive ? speed <= bound() : speed < bound()) {
            speed += rate * acceleration * Time::deltaTime;
            co_await NextFrame{};
          }
          break;
        case TrayPhase::Down:
          while (ph.inclusive ? speed >= bound() : speed > bound()) {
            speed -= rate * acceleration * Time::deltaTime;
            co_await NextFrame{};
          }
          break;
        case TrayPhase::Pause:
          co_await WaitForSeconds{timeWait};
          break;
        case TrayPhase::Hold:
          co_await WaitForSeconds{kHoldSeconds};
          break;
        case TrayPhase::Stop:
          speed = 0.0f;
          break;
      }
    }
  }
}
