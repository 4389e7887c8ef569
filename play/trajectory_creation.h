// A tray's spin: a current speed applied every frame, and one of the endless spin patterns
// (play/spin_patterns.h) that raise and lower it between limits with pauses.
#pragma once
#include <cstddef>

#include "platform/core/component.h"
#include "play/spin_limits.h"

class GameController;
struct TrayPhase;  // one step of a spin pattern (trajectory_creation.cpp)

class TrajectoryCreation : public ComponentOf<TrajectoryCreation> {
 public:
  float speed = 0.0f;                           // degrees per frame; the sign is the sense of turning
  float speedAround = kSpinLimits.speedAround;  // copied from GameController at start
  float acceleration = kSpinLimits.acceleration;
  float maxSpeedFS = kSpinLimits.maxSpeedFS;
  float maxSpeedTO = kSpinLimits.maxSpeedTO;
  float maxSpeedFB = kSpinLimits.maxSpeedFB;
  float maxSpeedFS2 = kSpinLimits.maxSpeedFS2;
  float timeWait = 1.0f;  // seconds of the pause ending a phase
  GameController* gameController = nullptr;
  int pattern = -1;  // the row of kSpinPatterns playing; -1 before CreateTrajectory

  // Seconds a pattern 5 tray holds its top speed in each direction.
  static constexpr float kHoldSeconds = 3.0f;
  // Pattern 4 changes speed this many times faster than the others.
  static constexpr float kDoubleRate = 2.5f;

  // Setting up when the tray is created: the controller's tuning, speed 0.
  void Awake() override;
  void Update() override;

  // Copies the shared tuning from the controller.
  void UpdateSpeed();
  // Gives the stage's speed to pattern `order` and starts it (an order outside the table runs
  // kFallbackPattern).
  void CreateTrajectory(int order, float speedValue);

  Routine SpinAround();
  Routine SpinFastSlow();
  Routine SpinTwoOne();
  Routine SpinForwardBack();
  Routine SpinFastSlow2();
  Routine SpinForwardBack2();

 private:
  Routine RunPhases(const TrayPhase* phases, size_t count, const float* limit, float rate);
  RoutineHandle pattern_;
};
