// The random generator: inclusive ends, swapped bounds, and repeatable sequences from a seed.
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {
TEST(RandomDraws, IntegerDrawsReachBothEndsAndNothingElse) {
  Random::Seed(7);
  // The set reduces 2000 draws to the distinct values seen, so comparing it with {4, 5, 6} proves
  // both that each end is drawn and that nothing outside the range ever is.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Random::RangeInt(4, 6));
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
  seen.clear();
  for (int i = 0; i < 2000; ++i) seen.insert(Random::RangeInt(6, 4));  // swapped
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
  EXPECT_EQ(Random::RangeInt(3, 3), 3);
  for (int i = 0; i < 100; ++i) {
    // The range holds 2^32 values, one more than an unsigned 32-bit width can express. Any int is
    // a valid result, so the call itself is the check.
    int v = Random::RangeInt(INT_MIN, INT_MAX);  // the full range must not overflow
    (void)v;
    int n = Random::RangeInt(-2, -1);
    EXPECT_TRUE(n == -2 || n == -1);
  }
}

TEST(RandomDraws, FloatDrawsStayInsideTheClosedRange) {
  Random::Seed(11);
  // Both start beyond the opposite end, so the first draw replaces them.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 5000; ++i) {
    float v = Random::RangeFloat(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // A uniform draw falls in each outer 0.1 of this range of width 4 about 125 times in 5000.
  EXPECT_LT(lo, -1.4f);
  EXPECT_GT(hi, 2.4f);
  EXPECT_FLOAT_EQ(Random::RangeFloat(2.0f, 2.0f), 2.0f);
  float swapped = Random::RangeFloat(5.0f, 1.0f);
  EXPECT_TRUE(swapped >= 1.0f && swapped <= 5.0f);
}

TEST(RandomDraws, ASeedRepeatsTheSequence) {
  auto draw = [] {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      // A double holds these ints and floats exactly, so whole sequences can be compared with ==.
      out.push_back(Random::RangeInt(0, 1000));
      out.push_back(Random::RangeFloat(0, 1));
    }
    return out;
  };
  Random::Seed(42);
  auto a = draw();
  Random::Seed(42);
  auto b = draw();
  Random::Seed(43);
  auto c = draw();
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  Random::SeedFromSystem();
  EXPECT_NE(draw(), b);
}
}  // namespace
