// The spin patterns, one row each: every count, range and choice about patterns follows from this
// table (the pattern a stored "trajectory" plays, the recipe check, the level recipe's draws).
// A new pattern is a routine on TrajectoryCreation and a row here.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "play/game_controller.h"
#include "play/trajectory_creation.h"

struct SpinPattern {
  int id;                                    // the stage's stored "trajectory" value: its row
  Routine (TrajectoryCreation::*routine)();  // plays the pattern, without end
  float TrajectoryCreation::*limit;          // the setting the stage's speed replaces
  int minSpeed, maxSpeed;                    // a drawn stage's speed, both ends included
  uint32_t drawnBy;                          // bit b: the level recipe's draw b picks this pattern
};

inline constexpr SpinPattern kSpinPatterns[] = {
    {0, &TrajectoryCreation::SpinAround, &TrajectoryCreation::speedAround, 4, 6, 1u << 0},
    {1, &TrajectoryCreation::SpinFastSlow, &TrajectoryCreation::maxSpeedFS, 5, 9, 1u << 1 | 1u << 5},
    {2, &TrajectoryCreation::SpinTwoOne, &TrajectoryCreation::maxSpeedTO, 7, 13, 1u << 2 | 1u << 6},
    {3, &TrajectoryCreation::SpinForwardBack, &TrajectoryCreation::maxSpeedFB, 7, 13, 1u << 3 | 1u << 7},
    {4, &TrajectoryCreation::SpinFastSlow2, &TrajectoryCreation::maxSpeedFS2, 8, 15, 1u << 4 | 1u << 8},
    {5, &TrajectoryCreation::SpinForwardBack2, &TrajectoryCreation::maxSpeedFB, 4, 6, 1u << 9 | 1u << 10},
};
inline constexpr int kPatternCount = static_cast<int>(std::size(kSpinPatterns));
// The steady pattern: the first stage of a level, and the early stages of the first levels.
inline constexpr int kSteadyPattern = 0;
// What an order outside the table plays.
inline constexpr int kFallbackPattern = 5;

// The range of every stage speed, over all patterns.
inline constexpr int kMinStageSpeed =
    std::min_element(std::begin(kSpinPatterns), std::end(kSpinPatterns),
                     [](const SpinPattern& a, const SpinPattern& b) { return a.minSpeed < b.minSpeed; })
        ->minSpeed;
inline constexpr int kMaxStageSpeed =
    std::max_element(std::begin(kSpinPatterns), std::end(kSpinPatterns),
                     [](const SpinPattern& a, const SpinPattern& b) { return a.maxSpeed < b.maxSpeed; })
        ->maxSpeed;

// The level recipe draws b from 0 to kRecipeDraws - 1; each b picks exactly one pattern.
constexpr int RecipeDrawCount() {
  uint32_t all = 0;
  for (const SpinPattern& p : kSpinPatterns) all |= p.drawnBy;
  int n = 0;
  while (all >> n) ++n;
  return n;
}
inline constexpr int kRecipeDraws = RecipeDrawCount();
constexpr int PatternDrawnBy(int draw) {
  for (const SpinPattern& p : kSpinPatterns)
    if (p.drawnBy >> draw & 1u) return p.id;
  return kSteadyPattern;
}

constexpr bool PatternTableIsSound() {
  for (int i = 0; i < kPatternCount; ++i)
    if (kSpinPatterns[i].id != i || kSpinPatterns[i].minSpeed > kSpinPatterns[i].maxSpeed) return false;
  for (int b = 0; b < kRecipeDraws; ++b) {
    int pickers = 0;
    for (const SpinPattern& p : kSpinPatterns) pickers += (p.drawnBy >> b & 1u) ? 1 : 0;
    if (pickers != 1) return false;
  }
  return kRecipeDraws <= 32 && kFallbackPattern < kPatternCount && kSteadyPattern < kPatternCount;
}
static_assert(PatternTableIsSound(), "each row's id is its place, and each draw picks one pattern");

// The shared tray tuning, one row per setting: its default, the controller's copy (set by the
// scene) and each tray's copy (taken at setup).
struct SpinTuningField {
  float SpinLimits::*value;
  float GameController::*controller;
  float TrajectoryCreation::*tray;
};
inline constexpr SpinTuningField kSpinTuning[] = {
    {&SpinLimits::speedAround, &GameController::speedAround, &TrajectoryCreation::speedAround},
    {&SpinLimits::acceleration, &GameController::acceleration, &TrajectoryCreation::acceleration},
    {&SpinLimits::maxSpeedFS, &GameController::maxSpeedFS, &TrajectoryCreation::maxSpeedFS},
    {&SpinLimits::maxSpeedTO, &GameController::maxSpeedTO, &TrajectoryCreation::maxSpeedTO},
    {&SpinLimits::maxSpeedFB, &GameController::maxSpeedFB, &TrajectoryCreation::maxSpeedFB},
    {&SpinLimits::maxSpeedFS2, &GameController::maxSpeedFS2, &TrajectoryCreation::maxSpeedFS2},
};
