// The six spin patterns of a tray. Speeds are degrees per frame; each phase tests its limit
// before each one-frame step, so it ends one step past the limit.
#include "play/trajectory_creation.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "play/game_controller.h"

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
  speedAround = gameController->speedAround;
  acceleration = gameController->acceleration;
  maxSpeedFS = gameController->maxSpeedFS;
  maxSpeedTO = gameController->maxSpeedTO;
  maxSpeedFB = gameController->maxSpeedFB;
  maxSpeedFS2 = gameController->maxSpeedFS2;
}

void TrajectoryCreation::CreateTrajectory(int order, float speedValue) {
  StopCoroutine(pattern_);
  switch (order) {
    case 0:
      speedAround = speedValue;
      pattern_ = StartCoroutine(SpinAround());
      break;
    case 1:
      maxSpeedFS = speedValue;
      pattern_ = StartCoroutine(SpinFastSlow());
      break;
    case 2:
      maxSpeedTO = speedValue;
      pattern_ = StartCoroutine(SpinTwoOne());
      break;
    case 3:
      maxSpeedFB = speedValue;
      pattern_ = StartCoroutine(SpinForwardBack());
      break;
    case 4:
      maxSpeedFS2 = speedValue;
      pattern_ = StartCoroutine(SpinFastSlow2());
      break;
    default:
      maxSpeedFB = speedValue;
      pattern_ = StartCoroutine(SpinForwardBack2());
      break;
  }
}

Routine TrajectoryCreation::SpinAround() {
  for (;;) {
    speed = speedAround;
    co_await NextFrame{};
  }
}

Routine TrajectoryCreation::SpinFastSlow() { return FastSlow(&maxSpeedFS, 1.0f); }

Routine TrajectoryCreation::SpinFastSlow2() { return FastSlow(&maxSpeedFS2, kDoubleRate); }

// Patterns 1 and 4: up to the limit, down to a standstill, pause. The limit is read at each test
// so a change of the setting takes effect at once.
Routine TrajectoryCreation::FastSlow(const float* limit, float rate) {
  for (;;) {
    while (speed <= *limit) {
      speed += rate * acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    while (speed > 0.0f) {
      speed -= rate * acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    speed = 0.0f;
    co_await WaitForSeconds{timeWait};
  }
}

Routine TrajectoryCreation::SpinTwoOne() {
  for (;;) {
    for (int forward = 0; forward < 2; ++forward) {
      while (speed <= maxSpeedTO) {
        speed += acceleration * Time::deltaTime;
        co_await NextFrame{};
      }
      while (speed > 0.0f) {
        speed -= acceleration * Time::deltaTime;
        co_await NextFrame{};
      }
      co_await WaitForSeconds{timeWait};
    }
    while (speed >= -maxSpeedTO) {
      speed -= acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    while (speed < 0.0f) {
      speed += acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    speed = 0.0f;
    co_await WaitForSeconds{timeWait};
  }
}

Routine TrajectoryCreation::SpinForwardBack() {
  for (;;) {
    // The forward limit is one degree per frame above the backward one.
    while (speed <= maxSpeedFB + 1.0f) {
      speed += acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    while (speed > 0.0f) {
      speed -= acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    co_await WaitForSeconds{timeWait};
    while (speed >= -maxSpeedFB) {
      speed -= acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    while (speed < 0.0f) {
      speed += acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    speed = 0.0f;
    co_await WaitForSeconds{timeWait};
  }
}

Routine TrajectoryCreation::SpinForwardBack2() {
  for (;;) {
    while (speed <= maxSpeedFB) {
      speed += acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    co_await WaitForSeconds{kHoldSeconds};
    while (speed > 0.0f) {
      speed -= acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    co_await WaitForSeconds{timeWait};
    while (speed >= -maxSpeedFB) {
      speed -= acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    co_await WaitForSeconds{kHoldSeconds};
    while (speed < 0.0f) {
      speed += acceleration * Time::deltaTime;
      co_await NextFrame{};
    }
    speed = 0.0f;
    co_await WaitForSeconds{timeWait};
  }
}
