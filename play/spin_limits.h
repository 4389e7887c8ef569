// The tray's motion tuning: the one place its defaults are written. The scene assigns these to
// GameController, and every tray's TrajectoryCreation copies them from there (both along the rows
// of kSpinTuning, play/spin_patterns.h).
#pragma once

struct SpinLimits {
  float speedAround = 3.0f;   // pattern 0's steady speed, degrees per frame
  float acceleration = 6.0f;  // degrees per frame, per second
  // The patterns' limits (which pattern turns up to which: kSpinPatterns).
  float maxSpeedFS = 7.0f;
  float maxSpeedTO = 8.0f;
  float maxSpeedFB = 8.0f;
  float maxSpeedFS2 = 9.0f;
};
inline constexpr SpinLimits kSpinLimits;
