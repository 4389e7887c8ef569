// The one random generator of the game. Draws are computed here from raw 64-bit outputs rather than
// with the standard distributions, so a seed gives the same sequence with any standard library.
#include "platform/core/random.h"

#include <random>
#include <utility>

namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

// Uniform in [0, span) without modulo bias.
uint64_t Below(uint64_t span) {
  auto& gen = Generator();
  if (span == 0) return gen();  // the whole 64-bit range
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = gen();
  while (v >= limit);
  return v % span;
}

// Uniform in [0, 1] with both ends reachable: 53 random bits over 2^53 - 1.
double UnitInclusive() {
  constexpr double kScale = 1.0 / static_cast<double>((uint64_t{1} << 53) - 1);
  return static_cast<double>(Generator()() >> 11) * kScale;
}
}  // namespace

int Random::RangeInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(Below(span)));
}

float Random::RangeFloat(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  float v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * UnitInclusive());
  // Rounding to float may step just outside the range.
  return v < lo ? lo : (v > hi ? hi : v);
}

float Random::Value() { return static_cast<float>(UnitInclusive()); }

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

void Random::SeedFromSystem() {
  std::random_device rd;
  Generator().seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}
