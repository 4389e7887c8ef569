// Tray spin patterns, frame by frame, on a tray made from the scene's template.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/spin_patterns.h"
#include "tests/play/stage_fixture.h"

class TrajectoryTest : public StageFixture {
 protected:
  static constexpr float kAcceleration = 6.0f;  // 0.1 degree per frame per frame at 60 fps
  static constexpr float kPause = 0.5f;

  TrajectoryCreation* MakeTray(int order, float speed) {
    game()->acceleration = kAcceleration;
    game()->timeWaitToContinue = kPause;
    // Not under the tray anchor: the stage show would take a tray without fruit for a cleared one.
    GameObject* tray = Instantiate(init()->candidates[0], nullptr);
    spin_ = tray->GetComponent<TrajectoryCreation>();
    spin_->CreateTrajectory(order, speed);
    return spin_;
  }
  // The speed after each of the next `frames` frames, and the tray's turn in each of them.
  void Record(int frames) {
    for (int i = 0; i < frames; ++i) {
      const float before = spin_->transform()->LocalRotation();
      const float speedBefore = spin_->speed;
      RunFrames(1);
      turns_.push_back(spin_->transform()->LocalRotation() - before);
      usedSpeeds_.push_back(speedBefore);
      speeds_.push_back(spin_->speed);
    }
  }
  // Lengths of the runs of frames whose speed is exactly `value`.
  std::vector<int> RunsOf(float value) const {
    std::vector<int> runs;
    int n = 0;
    for (float s : speeds_) {
      if (s == value) {
        ++n;
      } else if (n > 0) {
        runs.push_back(n);
        n = 0;
      }
    }
    return runs;
  }
  TrajectoryCreation* spin_ = nullptr;
  std::vector<float> speeds_, turns_, usedSpeeds_;
};

TEST_F(TrajectoryTest, SetupCopiesTheSharedTuningAndTheStageSpeedGoesToItsPattern) {
  game()->maxSpeedTO = 11.0f;
  struct Case {
    int order, plays;
  };
  std::vector<Case> cases;
  for (const SpinPattern& row : kSpinPatterns) cases.push_back({row.id, row.id});
  cases.push_back({kPatternCount + 11, kFallbackPattern});
  cases.push_back({-1, kFallbackPattern});
  for (const Case& c : cases) {
    TrajectoryCreation* t = MakeTray(c.order, 4.5f);
    const SpinPattern& row = kSpinPatterns[c.plays];
    EXPECT_EQ(t->pattern, c.plays) << "order " << c.order;
    EXPECT_EQ(t->*row.limit, 4.5f) << "order " << c.order;
    if (row.limit != &TrajectoryCreation::maxSpeedTO) {
      EXPECT_EQ(t->maxSpeedTO, 11.0f) << "order " << c.order;
    }
    EXPECT_EQ(t->timeWait, kPause);
    Destroy(t->gameObject());
  }
}

TEST_F(TrajectoryTest, SteadyPatternTurnsItsSpeedEveryFrame) {
  MakeTray(0, 5.0f);
  Record(120);
  for (size_t i = 0; i < turns_.size(); ++i) EXPECT_NEAR(turns_[i], 5.0f, 1e-3f) << "frame " << i;
}

TEST_F(TrajectoryTest, EveryFrameTurnsTheTrayByTheSpeedItHad) {
  MakeTray(3, 8.0f);
  Record(400);
  for (size_t i = 0; i < turns_.size(); ++i) ASSERT_NEAR(turns_[i], usedSpeeds_[i], 1e-3f) << "frame " << i;
}

TEST_F(TrajectoryTest, FastSlowClimbsPastTheLimitFallsToZeroAndPauses) {
  MakeTray(1, 7.0f);
  Record(300);
  // Up by 0.1 a frame to one step past 7.
  const auto top = std::max_element(speeds_.begin(), speeds_.end());
  EXPECT_GT(*top, 7.0f);
  EXPECT_LE(*top, 7.1f + 1e-3f);
  for (auto it = speeds_.begin() + 1; it <= top; ++it) EXPECT_NEAR(*it - *(it - 1), 0.1f, 1e-4f);
  // Down to zero, then exactly zero for the pause (0.5 s), then up again.
  const std::vector<int> stills = RunsOf(0.0f);
  ASSERT_GE(stills.size(), 1u);
  EXPECT_NEAR(stills[0], kPause * 60, 1);
  EXPECT_GE(*std::min_element(speeds_.begin(), speeds_.end()), -0.1f);
  EXPECT_GE(std::count_if(speeds_.begin(), speeds_.end(), [](float s) { return s > 7.0f; }), 2);
}

TEST_F(TrajectoryTest, FastSlowDoubleChangesTwoAndAHalfTimesFaster) {
  MakeTray(4, 9.0f);
  Record(5);
  EXPECT_NEAR(speeds_[1] - speeds_[0], 0.25f, 1e-4f);
}

TEST_F(TrajectoryTest, ForwardBackGoesOneDegreeFurtherForward) {
  const float limit = 8.0f;
  MakeTray(3, limit);
  Record(900);
  const float top = *std::max_element(speeds_.begin(), speeds_.end());
  const float bottom = *std::min_element(speeds_.begin(), speeds_.end());
  EXPECT_GT(top, limit + 1.0f);
  EXPECT_LE(top, limit + 1.1f + 1e-3f);
  EXPECT_LT(bottom, -limit);
  EXPECT_GE(bottom, -limit - 0.1f - 1e-3f);
}

TEST_F(TrajectoryTest, ForwardBackWithHoldsKeepsTopSpeedThreeSeconds) {
  MakeTray(5, 5.0f);
  Record(1000);
  const float top = *std::max_element(speeds_.begin(), speeds_.end());
  const float bottom = *std::min_element(speeds_.begin(), speeds_.end());
  const std::vector<int> atTop = RunsOf(top), atBottom = RunsOf(bottom);
  ASSERT_FALSE(atTop.empty());
  ASSERT_FALSE(atBottom.empty());
  EXPECT_NEAR(atTop[0], 180, 1);
  EXPECT_NEAR(atBottom[0], 180, 1);
}

TEST_F(TrajectoryTest, TwoOneTurnsForwardTwiceForEachTurnBack) {
  MakeTray(2, 7.0f);
  Record(1600);
  // One letter per turn: a run of frames clearly on one side of standstill.
  std::string turns;
  bool inTurn = false;
  for (float s : speeds_) {
    if (!inTurn && std::fabs(s) > 0.5f) turns.push_back(s > 0 ? '+' : '-');
    inTurn = std::fabs(s) > 0.5f;
  }
  ASSERT_GE(turns.size(), 6u);
  EXPECT_EQ(turns.substr(0, 6), "++-++-");
}
