// Sequences on a manual clock: append and join timing, intervals and callbacks, loops that restart
// or play back, kills, and children whose target goes away.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"

namespace {

// Steps tweens by hand and reads the object's position and scale at chosen moments. No real clock
// runs: time moves only when a test calls Frames, in steps of 1/60 s, so 15 frames are 0.25 s. The
// list of running tweens is global, so the fixture clears it before and after each test. Values in
// the middle of a step are compared with a small tolerance, because sums of 1/60 are not exact in
// floating point.
constexpr float kFrame = 1.0f / 60.0f;

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tweens::Clear();
    obj_ = GameObject::Create("seq");
    t_ = obj_->transform();
  }
  void TearDown() override {
    // Tweens go first, so that none is left running on the object destroyed next.
    Tweens::Clear();
    Destroy(obj_);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Tweens::Advance(kFrame, kFrame);
  }
  float X() const { return t_->LocalPosition().x; }
  float Y() const { return t_->LocalPosition().y; }
  float S() const { return t_->LocalScale().x; }

  GameObject* obj_ = nullptr;
  Transform* t_ = nullptr;
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackKeepTheirTimes) {
  int calls = 0, completions = 0;
  Sequence seq;
  seq.Append(Tweens::LocalMoveX(t_, 1.0f, 0.5f).SetEase(Ease::Linear))   // 0 .. 0.5
      .Join(Tweens::Scale(t_, 2.0f, 0.25f).SetEase(Ease::Linear))        // 0 .. 0.25
      .AppendInterval(0.25f)                                             // 0.5 .. 0.75
      .AppendCallback([&] { ++calls; })                                  // at 0.75
      .Append(Tweens::LocalMoveY(t_, 3.0f, 0.5f).SetEase(Ease::Linear))  // 0.75 .. 1.25
      .OnComplete([&] { ++completions; });
  Frames(15);
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
  EXPECT_NEAR(S(), 2.0f, 1e-3f);
  EXPECT_EQ(Y(), 0.0f);
  Frames(15);
  EXPECT_NEAR(X(), 1.0f, 1e-6f);
  // 44 frames are about 0.733 s, just short of the callback at 0.75; the single frame after that
  // reaches it. The end at 1.25 s is closed in on the same way, with 74 frames and then 75.
  Frames(14);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(Y(), 0.0f, 1e-3f);  // the last step is just starting
  Frames(15);
  EXPECT_NEAR(Y(), 1.5f, 1e-3f);
  Frames(14);
  EXPECT_TRUE(seq.IsActive());
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Y(), 3.0f);
  Frames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, LaterStepsStartFromWhereEarlierOnesEnded) {
  Sequence seq;
  // Both steps are built while the scale is still 1. Had the second taken its start then, it would
  // be at 0.75 after 45 frames and not at 1.0.
  seq.Append(Tweens::Scale(t_, 1.5f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Scale(t_, 0.5f, 0.5f).SetEase(Ease::Linear));
  Frames(45);
  EXPECT_NEAR(S(), 1.0f, 1e-3f);  // halfway from 1.5 (where the first step left it) down to 0.5
  Frames(15);
  EXPECT_EQ(S(), 0.5f);
}

TEST_F(SequenceTest, RestartLoopsRewindEveryStep) {
  int calls = 0;
  Sequence seq;
  seq.Append(Tweens::LocalMoveX(t_, 1.0f, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; })
      .Append(Tweens::LocalMoveX(t_, 2.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Restart);
  Frames(45);
  EXPECT_NEAR(X(), 1.5f, 1e-3f);
  // 75 frames in all, 1.25 s. The x of 0.5 shows the first step starting again from 0; from the 2
  // where the first play ended it would be 1.5.
  Frames(30);  // 0.25 s into the second play
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(X(), 1.5f, 1e-3f);
  Frames(15);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(X(), 2.0f);
  EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwards) {
  Sequence seq;
  seq.Append(Tweens::LocalMoveX(t_, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Scale(t_, 2.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  Frames(60);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_NEAR(S(), 2.0f, 1e-3f);
  Frames(15);  // backwards: the scale comes down first
  EXPECT_NEAR(S(), 1.5f, 1e-3f);
  EXPECT_EQ(X(), 1.0f);
  // 105 frames are 1.75 s, so 0.75 s of the way back is done. That matches 0.25 s of the forward
  // play: the scale is back at 1 and x is half of its way.
  Frames(30);
  EXPECT_EQ(S(), 1.0f);
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
  Frames(15);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(X(), 0.0f);
}

TEST_F(SequenceTest, NestedSequenceStartsOverWithItsParent) {
  int inner = 0;
  Sequence nested;
  nested.Append(Tweens::LocalMoveY(t_, 1.0f, 0.25f).SetEase(Ease::Linear)).AppendCallback([&] { ++inner; });
  Sequence outer;
  // One pass lasts 0.25 s + 0.25 s, so three passes take 90 frames, the 36 and 54 below.
  outer.Append(Tweens::LocalMoveX(t_, 1.0f, 0.25f).SetEase(Ease::Linear)).Append(nested).SetLoops(3);
  Frames(36);  // 0.1 s into the second pass: x on its way again, y back at its start
  EXPECT_NEAR(X(), 0.4f, 1e-3f);
  EXPECT_EQ(Y(), 0.0f);
  EXPECT_EQ(inner, 1);
  Frames(54);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(t_->LocalPosition(), (Vec2{1, 1}));
}

TEST_F(SequenceTest, InfiniteLoopRunsUntilKilled) {
  int calls = 0;
  Sequence seq;
  seq.Append(Tweens::Scale(t_, 1.2f, 0.25f)).Append(Tweens::Scale(t_, 1.0f, 0.25f)).AppendCallback([&] {
    ++calls;
  });
  seq.SetLoops(-1);
  Frames(60 * 10);
  EXPECT_TRUE(seq.IsActive());
  // A pass is 30 frames, and 600 / 30 gives 20 calls.
  EXPECT_EQ(calls, 20);
  seq.Kill();
  Frames(60);
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, KillWithCompleteFinishesEveryStep) {
  int calls = 0, completions = 0, childCompletions = 0;
  Tween first = Tweens::LocalMoveX(t_, 4.0f, 1.0f).OnComplete([&] { ++childCompletions; });
  Sequence seq;
  seq.Append(first).AppendCallback([&] { ++calls; }).Append(Tweens::LocalMoveY(t_, -2.0f, 1.0f));
  seq.OnComplete([&] { ++completions; });
  Frames(10);
  // Only the first step has begun. Completing on kill still takes the later steps to their ends
  // and runs the callbacks on the way, each once.
  seq.Kill(true);
  EXPECT_EQ(t_->LocalPosition(), (Vec2{4, -2}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(childCompletions, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(first.IsActive());
  Frames(120);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, KilledSequenceStopsItsSteps) {
  Tween step = Tweens::LocalMoveX(t_, 1.0f, 1.0f).SetEase(Ease::Linear);
  Sequence seq;
  seq.Append(step);
  Frames(30);
  seq.Kill();
  EXPECT_FALSE(step.IsActive());
  Frames(30);
  // A plain kill leaves x where frame 30 put it; the step does not carry on by itself once its
  // sequence is gone.
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
}

TEST_F(SequenceTest, DelayedSequenceCapturesStartsWhenItBegins) {
  Sequence seq;
  seq.Append(Tweens::LocalMoveX(t_, 10.0f, 1.0f).SetEase(Ease::Linear));
  seq.AsTween().SetDelay(0.5f);
  Frames(15);
  // Moved at 0.25 s, during the delay. The step begins at 0.5 s from 6 and is halfway to 10 after
  // 30 more frames, so x is 8; a start taken when it was appended would give 5.
  t_->SetLocalPosition({6, 0});
  Frames(15 + 30);
  EXPECT_NEAR(X(), 8.0f, 1e-3f);
}

TEST_F(SequenceTest, StepOnADeadTargetIsSkippedTheRestPlays) {
  // Owned by the test, so that it can be destroyed in the middle of a step.
  auto doomed = std::make_unique<GameObject>(GameObject::Def{.name = "doomed", .tag = ""});
  bool done = false;
  Sequence seq;
  seq.Append(Tweens::LocalMoveX(doomed->transform(), 1.0f, 0.5f))
      .Join(Tweens::LocalMoveX(t_, 1.0f, 0.5f))
      .Append(Tweens::LocalMoveY(t_, 1.0f, 0.5f))
      .OnComplete([&] { done = true; });
  Frames(10);
  doomed.reset();
  Frames(50);
  EXPECT_TRUE(done);
  EXPECT_EQ(t_->LocalPosition(), (Vec2{1, 1}));
}

TEST_F(SequenceTest, CallbackOnlySequenceRunsAtTheNextAdvance) {
  bool called = false;
  Sequence seq;
  seq.AppendCallback([&] { called = true; });
  EXPECT_FALSE(called);
  Frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AddingToAPlayingSequenceIsRefusedAndTheTweenRunsAlone) {
  Log::SetSink([](bool, std::string_view) {});
  Sequence seq;
  seq.AppendInterval(1.0f);
  // One advance is enough for the sequence to count as playing, and from then on it takes no more
  // steps.
  Frames(1);
  // With no duration it finishes at the next advance, which shows that the refused tween still
  // runs.
  Tween late = Tweens::LocalMoveX(t_, 1.0f, 0.0f);
  seq.Append(late);
  Log::SetSink({});
  Frames(1);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_FALSE(late.IsActive());
  EXPECT_TRUE(seq.IsActive());
}

TEST_F(SequenceTest, KillAllReachesStepsInsideSequences) {
  GameObject* other = GameObject::Create("other");
  Sequence seq;
  seq.Append(Tweens::LocalMoveX(other->transform(), 1.0f, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::LocalMoveX(t_, 1.0f, 0.5f).SetEase(Ease::Linear));
  Frames(15);
  // Kills by target, inside the sequence too, and returns how many it killed. The joined step on
  // the other object plays on to its end.
  EXPECT_EQ(Tweens::KillAll(other), 1);
  Frames(15);
  EXPECT_NEAR(other->transform()->LocalPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(X(), 1.0f);
  Destroy(other);
}

}  // namespace
