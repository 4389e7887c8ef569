// The reward wheel: odds, the solver, where the wheel comes to rest and what it pays.
#include "play/spinner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/play/stage_fixture.h"

TEST(SpinnerDraw, MapsDrawsToRewards) {
  struct Case {
    int rd, gift;
  };
  const Case cases[] = {{0, 1}, {49, 1}, {50, 2}, {79, 2}, {80, 3}, {94, 3}, {95, 4}, {99, 4}};
  for (const Case& c : cases) EXPECT_EQ(Spinner::GiftForDraw(c.rd), c.gift) << c.rd;
}

TEST(SpinnerSolver, ReturnsThePositiveRoot) {
  Spinner s;
  EXPECT_FLOAT_EQ(s.giaiPT(1, -3, 2), 2.0f);  // roots 1 and 2
  EXPECT_FLOAT_EQ(s.giaiPT(1, 3, 2), -2.0f);  // roots -1 and -2: the other root comes back
  EXPECT_FLOAT_EQ(s.giaiPT(1, 0, 1), -1.0f);  // no real root
  EXPECT_FLOAT_EQ(s.giaiPT(1, -2, 1), 1.0f);  // one double root
  EXPECT_FLOAT_EQ(s.giaiPT(1, 2, 1), -1.0f);
}

class SpinnerTest : public StageFixture {
 protected:
  Spinner* spinner() const { return game()->GetComponent<Spinner>(); }
  // Spins and runs the fixed steps until the wheel stops; returns the degrees turned.
  float SpinToRest(float startAngle, float braking) {
    Spinner* s = spinner();
    s->spin->SetLocalRotation(startAngle);
    s->decreaseSpeed = braking;
    const float before = s->spin->LocalRotation();
    s->Spin();
    EXPECT_TRUE(s->isSpin);
    RunUntil([s] { return !s->isSpin; }, 60.0f);
    EXPECT_FALSE(s->isSpin);
    return s->spin->LocalRotation() - before;
  }
};

TEST_F(SpinnerTest, TheWheelRestsInsideTheWonSector) {
  struct Case {
    float start, braking;
  };
  for (const Case c :
       {Case{0, 6}, Case{123.4f, 6}, Case{359, 2}, Case{-90, 12}, Case{725, 4}, Case{45, 30}}) {
    const float turned = SpinToRest(c.start, c.braking);
    EXPECT_GE(turned, 2890.0f) << c.start << "/" << c.braking;
    EXPECT_LE(turned, 3590.0f) << c.start << "/" << c.braking;
    float rest = std::fmod(spinner()->spin->LocalRotation(), 360.0f);
    if (rest < 0) rest += 360.0f;
    const float centre = Spinner::SectorCentre(spinner()->curGift);
    const float off = std::fabs(Mathf::WrapAngle(rest - centre));
    // 35 degrees of random offset plus one last fixed step of turning.
    EXPECT_LE(off, 35.0f + 45.0f * 0.02f * 0.02f * c.braking + 1.0f) << c.start << "/" << c.braking;
  }
}

TEST_F(SpinnerTest, TheRewardIsPaidOnceWhenTheWheelStops) {
  const int coins = PrefInt("coins");
  ASSERT_NE(spinner()->collectingCoin, nullptr);
  int bursts[4];
  for (int g = 0; g < 4; ++g) bursts[g] = spinner()->rewardIcons[g]->ChildCount();
  SpinToRest(10, 6);
  const int won = spinner()->curGift - 1;
  const int paid = spinner()->reward[won];
  // The icon of the won reward gets the coin burst, the others nothing.
  for (int g = 0; g < 4; ++g)
    EXPECT_EQ(spinner()->rewardIcons[g]->ChildCount() - bursts[g], g == won ? 1 : 0) << g;
  EXPECT_EQ(PrefInt("coins"), coins + paid);
  RunSeconds(2.0f);
  EXPECT_EQ(PrefInt("coins"), coins + paid);
}

TEST_F(SpinnerTest, AVideoThatIsNotWatchedDoesNotSpin) {
  spinner()->WatchVideoToSpin();
  RunFrames(3);
  EXPECT_FALSE(spinner()->isSpin);
}

TEST_F(SpinnerTest, TheWheelArtMatchesTheSectors) {
  // Each reward icon sits where the pointer (at the top) meets it when the wheel rests on its centre.
  for (int g = 1; g <= 4; ++g) {
    Transform* icon = spinner()->rewardIcons[g - 1];
    ASSERT_NE(icon, nullptr);
    Vec2 local = icon->LocalPosition();
    Vec2 atRest = Mathf::Rotate(local, Spinner::SectorCentre(g));
    EXPECT_NEAR(atRest.x, 0.0f, 1.0f) << g;
    EXPECT_GT(atRest.y, 0.0f) << g;
  }
}
