// The engine's one random generator: every draw of the game goes through it, so a seeded run repeats.
#pragma once
#include <cstdint>

class Random {
 public:
  // Integer draw with both ends included: RangeInt(4, 6) yields 4, 5 or 6. lo > hi swaps them.
  static int RangeInt(int lo, int hi);
  // Float draw with both ends included.
  static float RangeFloat(float lo, float hi);
  // Uniform 0..1.
  static float Value();
  // Fixes the sequence (automation `seed N`, --seed).
  static void Seed(uint64_t seed);
  // Seeds from the system (the default at start).
  static void SeedFromSystem();
};
