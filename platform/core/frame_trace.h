// Moments of chosen frames for the window benchmarks (bench/click_to_motion.py): with
// FRUITSPIN_FRAME_TRACE=FILE in the environment, each frame that marked something appends one line
// "<CLOCK_MONOTONIC nanoseconds once presented> <frame number> <marks...>" to FILE. Without it a
// mark costs one test.
#pragma once

class FrameTrace {
 public:
  // Notes `what` (a word of the caller's, kept by pointer: a literal) for this frame.
  static void Mark(const char* what);
  // The engine, right after the frame is presented: writes the frame's line, if it marked anything.
  static void EndFrame(int frame);
};
