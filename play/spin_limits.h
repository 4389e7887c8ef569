// The tray's motion tuning: the one place its defaults are written. The scene assigns these to
// GameController, and every tray's TrajectoryCreation copies them from there.
#pragma once

struct SpinLimits {
  float speedAround = 3.0f;   // pattern 0's steady speed, degrees per frame
  float acceleration = 6.0f;  // degrees per frame, per second
  float maxSpeedFS = 7.0f;    // limit of pattern 1
  float maxSpeedTO = 8.0f;    // limit of pattern 2
  float maxSpeedFB = 8.0f;    // limit of patterns 3 and 5
  float maxSpeedFS2 = 9.0f;   // limit of pattern 4
};
inline constexpr SpinLimits kSpinLimits;
