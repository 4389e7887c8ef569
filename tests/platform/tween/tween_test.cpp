// Value tweens driven frame by frame on a manual clock: easing, timing, delays, loops, sequences,
// kills, targets that die, rotation modes and every kind of target.
#include "platform/tween/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

// One step of the manual clock. Durations in these tests turn into whole frame counts: 1 s is 60
// advances, 0.5 s is 30 and 0.25 s is 15.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  // The tweens live in one static registry, and several tests compare ActiveCount with an exact
  // number, so each test has to start with it empty.
  void SetUp() override { Tweens::Clear(); }
  void TearDown() override {
    // Callbacks capture locals of the test body by reference, and those are gone by now. Dropping
    // the tweens before the objects means no callback can still run.
    Tweens::Clear();
    for (auto* o : made_) Destroy(o);
  }

  // Registers the object for TearDown. A test that deletes its target itself must not use this, or
  // made_ would keep a dangling pointer; such tests hold a unique_ptr instead. Tests that need
  // RectOf or an Image pass ui = true.
  GameObject* Make(const std::string& name = "obj", bool ui = false) {
    GameObject* o = GameObject::Create(GameObject::Def{.name = name, .tag = "", .ui = ui});
    made_.push_back(o);
    return o;
  }
  // Feeds the same step to the game clock and the real clock. A test that needs the two to differ
  // calls Tweens::Advance itself.
  static void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) Tweens::Advance(dt, dt);
  }

 private:
  std::vector<GameObject*> made_;
};

// ---- easing ----

struct EaseCase {
  Ease ease;
  // Progress through the tween. It may lie outside 0..1, to check that the curve is held at its
  // ends.
  float t;
  float expected;
};

// The midpoints follow from the standard formulas. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InSine
// at 0.5 is 1 - cos(45°) = 0.29289, and InOutSine at 0.25 is (1 - cos(45°)) / 2 = 0.14645. OutBack
// is already above 1 at its half.
TEST(Easing, KnownPoints) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.0f, 0.0f},
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Linear, 1.0f, 1.0f},
      {Ease::OutQuad, 0.0f, 0.0f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 1.0f, 1.0f},
      {Ease::OutSine, 0.5f, 0.70711f},
      {Ease::OutSine, 1.0f, 1.0f},
      {Ease::InSine, 0.5f, 0.29289f},
      {Ease::InSine, 1.0f, 1.0f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, 0.14645f},
      {Ease::OutBack, 0.0f, 0.0f},
      {Ease::OutBack, 0.5f, 1.08770f},
      {Ease::OutBack, 1.0f, 1.0f},
      // Outside 0..1 the curve is held at its ends.
      {Ease::OutBack, 1.5f, 1.0f},
      {Ease::Linear, -0.5f, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Easing, OutBackOvershootsBeforeSettling) {
  float peak = 0;
  // Samples both ends and 99 points between. The standard curve peaks near 1.10 at about t = 0.58,
  // so the 1.05 limit fails if values are clipped to 1 without depending on the exact peak.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
  EXPECT_GT(peak, 1.05f);
}

// ---- timing ----

TEST_F(TweenTest, OneSecondMoveLandsOnFrameSixtyAndCompletesOnce) {
  GameObject* o = Make();
  int completions = 0;
  Tween t = Tweens::LocalMove(o->transform(), {6, -3}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
  });
  // Half of the 60 frames with a linear ease gives half of (6, -3).
  Frames(30);
  EXPECT_NEAR(o->transform()->LocalPosition().x, 3.0f, 1e-3f);
  EXPECT_NEAR(o->transform()->LocalPosition().y, -1.5f, 1e-3f);
  // Frame 59 must still be running. Sixty additions of a rounded 1/60 need not make exactly 1, yet
  // the tween may end neither a frame early nor a frame late.
  Frames(29);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  // Compared exactly: the last step has to land on the target itself, not on an interpolated value
  // close to it.
  EXPECT_EQ(o->transform()->LocalPosition(), (Vec2{6, -3}));
  Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  GameObject* o = Make();
  Tweens::LocalMoveX(o->transform(), 1.0f, 1.0f);
  Frames(30);
  // No ease was set. OutQuad gives 0.75 at half time, where a linear ease would give 0.5.
  EXPECT_NEAR(o->transform()->LocalPosition().x, 0.75f, 1e-3f);
}

TEST_F(TweenTest, StartValueIsCapturedWhenTheDelayEnds) {
  GameObject* o = Make();
  Tween t = Tweens::LocalMoveX(o->transform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(15);
  EXPECT_EQ(o->transform()->LocalPosition().x, 0.0f);  // still waiting
  o->transform()->SetLocalPosition({4, 0});            // moved by someone else during the delay
  // The first 15 frames use up the rest of the 30-frame delay, and the next 30 are half of the
  // move: 4 + (10 - 4) * 0.5 = 7. A start value taken at creation would give 5.
  Frames(15 + 30);
  EXPECT_NEAR(o->transform()->LocalPosition().x, 7.0f, 1e-3f);  // halfway from 4, not from 0
  Frames(30);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(o->transform()->LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, ZeroDurationLandsAtTheNextAdvance) {
  GameObject* o = Make();
  bool done = false;
  Tween t = Tweens::LocalMove(o->transform(), {2, 5}, 0.0f).OnComplete([&] { done = true; });
  // Creating the tween writes nothing, even with no duration. That leaves time for the chained
  // OnComplete to be attached before the tween finishes.
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(o->transform()->LocalPosition(), (Vec2{0, 0}));
  Frames(1);
  EXPECT_EQ(o->transform()->LocalPosition(), (Vec2{2, 5}));
  EXPECT_TRUE(done);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweenMadeDuringAdvanceWaitsForTheNextFrame) {
  GameObject* o = Make();
  Tween second;
  // The callback adds a tween while Advance is still working through the list. Although it has
  // zero length, it must not run in that same pass, so y is still 0 after the first frame.
  Tweens::DelayedCall(0.0f, [&] { second = Tweens::LocalMoveY(o->transform(), 8.0f, 0.0f); });
  Frames(1);
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(o->transform()->LocalPosition().y, 0.0f);
  Frames(1);
  EXPECT_EQ(o->transform()->LocalPosition().y, 8.0f);
  EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, UnscaledTweenRunsOnRealTime) {
  GameObject* o = Make();
  Tween t = Tweens::LocalMoveX(o->transform(), 1.0f, 0.5f).SetUpdateUnscaled(true);
  // Thirty real steps make the full 0.5 s while the game time stays at zero. A tween on the game
  // clock would not have moved.
  for (int i = 0; i < 30; ++i) Tweens::Advance(0.0f, kFrame);  // game clock stopped
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(o->transform()->LocalPosition().x, 1.0f);
}

// ---- loops ----

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  // Frame numbers count from the start of the tween and must rise, because the test advances by
  // the difference between neighbours.
  std::vector<std::pair<int, float>> samples;  // frame -> x
  int endFrame;
  // Where x stays after the last play: a yoyo with an even number of plays ends back at its start,
  // one with an odd number at its target.
  float restX;
};

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  // Each play lasts 60 frames. On the boundary at frame 60 a restart already shows the start of
  // the second play, 0, while a yoyo shows the turning point, 1. At frame 75 the yoyo is a quarter
  // of the way back, so x is 0.75.
  const LoopCase cases[] = {
      {"restart x2", 2, LoopType::Restart, {{30, 0.5f}, {60, 0.0f}, {90, 0.5f}}, 120, 1.0f},
      {"yoyo x2", 2, LoopType::Yoyo, {{30, 0.5f}, {60, 1.0f}, {75, 0.75f}, {90, 0.5f}}, 120, 0.0f},
      {"yoyo x3", 3, LoopType::Yoyo, {{90, 0.5f}, {150, 0.5f}}, 180, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tweens::Clear();
    GameObject* o = Make();
    int completions = 0;
    Tween t = Tweens::LocalMoveX(o->transform(), 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++completions; });
    int frame = 0;
    for (auto [at, x] : c.samples) {
      Frames(at - frame);
      frame = at;
      EXPECT_NEAR(o->transform()->LocalPosition().x, x, 1e-3f) << "frame " << at;
      // The end of a single play is not a completion; the callback belongs to the whole set of
      // loops.
      EXPECT_EQ(completions, 0);
    }
    // Stops one frame short of the end, so the next single step must be the one that finishes. For
    // the first case that is 120 - 1 - 90 = 29 frames.
    Frames(c.endFrame - 1 - frame);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(o->transform()->LocalPosition().x, c.restX);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, InfiniteYoyoKeepsGoingUntilKilled) {
  GameObject* o = Make();
  bool completed = false;
  Tween t = Tweens::Scale(o->transform(), 2.0f, 0.25f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { completed = true; });
  Frames(60 * 20 + 15);  // 20 s in: 80 whole plays, then 15 frames into a rising one
  EXPECT_TRUE(t.IsActive());
  // The tolerance leaves room for rounding over 1215 steps but still catches a slip of one frame,
  // which would change the scale by 1/15, about 0.067.
  EXPECT_NEAR(o->transform()->LocalScale().x, 2.0f, 1e-2f);
  Frames(15);
  EXPECT_NEAR(o->transform()->LocalScale().x, 1.0f, 1e-2f);
  t.Kill();
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ---- kill ----

TEST_F(TweenTest, EndlessLoopKilledWithCompleteStopsWhereItIs) {
  GameObject* o = Make();
  bool completed = false;
  Tween pulse = Tweens::Scale(o->transform(), Vec2{1.1f, 1.15f}, 0.25f)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Yoyo)
                    .OnComplete([&] { completed = true; });
  // The first 60 frames are four plays of 15, so the fifth is rising. Six frames into it x is 1 +
  // 0.1 * 6 / 15 = 1.04.
  Frames(60 + 6);  // 0.1 s into a rising play
  // An endless loop has no final value to jump to, so asking for completion neither moves the
  // scale to 1.1 nor calls back. A tween with an end behaves differently, as
  // KillWithCompleteJumpsToTheEndAndCallsBackOnce shows.
  pulse.Kill(true);
  EXPECT_FALSE(pulse.IsActive());
  EXPECT_NEAR(o->transform()->LocalScale().x, 1.04f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(o->transform()->LocalScale().x, 1.04f, 1e-3f);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithoutCompleteFreezesWithoutCallback) {
  GameObject* o = Make();
  int completions = 0;
  Tween t =
      Tweens::LocalMoveX(o->transform(), 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(30);
  t.Kill();
  // Runs well past the frame where the move would have ended, to show that nothing is written or
  // called later.
  Frames(60);
  EXPECT_NEAR(o->transform()->LocalPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBackOnce) {
  GameObject* o = Make();
  int completions = 0;
  // Even before it has started (still in its delay) the end value is known.
  Tween t = Tweens::LocalMoveX(o->transform(), 3.0f, 1.0f).SetDelay(1.0f).OnComplete([&] { ++completions; });
  Frames(10);
  t.Kill(true);
  EXPECT_EQ(o->transform()->LocalPosition().x, 3.0f);
  EXPECT_EQ(completions, 1);
  // A second kill on a finished handle must do nothing. The 120 frames then cover the whole delay
  // and duration, in case the tween was still queued.
  t.Kill(true);
  Frames(120);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillAllTakesTheObjectsTweensOnly) {
  GameObject* widget = Make("widget", true);
  auto* image = widget->AddComponent<Image>();
  GameObject* other = Make("other");
  // These three tweens act on the image or the rect, not on the object itself. KillAll is given
  // the object and must still find them all, hence the count of 3.
  Tweens::Fade(image, 0.0f, 1.0f);
  Tweens::Fill(image, 0.0f, 1.0f);
  Tweens::AnchorPosX(RectOf(widget), 100.0f, 1.0f);
  Tween kept = Tweens::LocalMoveX(other->transform(), 1.0f, 1.0f);
  Frames(1);
  EXPECT_EQ(Tweens::KillAll(widget), 3);
  Frames(1);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, KillAllWithCompleteSetsEndValues) {
  GameObject* o = Make();
  Tweens::LocalMoveX(o->transform(), 5.0f, 1.0f);
  Tweens::Scale(o->transform(), 3.0f, 1.0f);
  // No frame has run, so neither tween has moved anything yet; the end values must be applied all
  // the same. Scale with a single number sets both axes, which gives (3, 3).
  EXPECT_EQ(Tweens::KillAll(o, true), 2);
  EXPECT_EQ(o->transform()->LocalPosition().x, 5.0f);
  EXPECT_EQ(o->transform()->LocalScale(), (Vec2{3, 3}));
}

// ---- targets that go away ----

TEST_F(TweenTest, DeletedTargetEndsQuietly) {
  // Owned here so it can really be deleted mid-tween (the sanitizer catches a stale write).
  auto owned = std::make_unique<GameObject>(GameObject::Def{.name = "doomed", .tag = "", .ui = true});
  auto* image = owned->AddComponent<Image>();
  bool completed = false;
  // One tween holds the transform and the other a component, so both ways of reaching a deleted
  // object are covered.
  Tween move = Tweens::LocalMoveX(owned->transform(), 1.0f, 1.0f).OnComplete([&] { completed = true; });
  Tween fade = Tweens::Fade(image, 0.0f, 1.0f).OnComplete([&] { completed = true; });
  Frames(10);
  // Deletes the object at once, without going through Destroy. The next Advance has to notice this
  // before it writes to either target.
  owned.reset();
  Frames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  // Passes the time at which both tweens would have completed, so a late callback would show up.
  Frames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsAtOnce) {
  GameObject* o = Make();
  Tween t = Tweens::LocalMoveX(o->transform(), 1.0f, 1.0f);
  Frames(10);
  float x = o->transform()->LocalPosition().x;
  // The object is still read after this call. The tween must therefore stop because its target was
  // destroyed, not because the memory is gone, and x must stay at its value from before.
  Destroy(o);
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(o->transform()->LocalPosition().x, x);
}

TEST_F(TweenTest, FloatTweenWithTargetEndsWithIt) {
  auto owned = std::make_unique<GameObject>(GameObject::Def{.name = "holder", .tag = ""});
  float value = 0;
  // The tween only touches the local value through the two lambdas. The last argument ties its
  // life to an object it never writes to.
  Tween t = Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f, owned.get());
  Frames(10);
  owned.reset();
  float seen = value;
  Frames(10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(value, seen);
}

TEST_F(TweenTest, TweensKeepRunningOnInactiveObjects) {
  GameObject* o = Make();
  // Switched off before the tweens are made, so both the move and the delayed call have to start
  // and finish on an inactive object.
  o->SetActive(false);
  bool called = false;
  Tweens::LocalMoveX(o->transform(), 2.0f, 0.5f);
  Tweens::DelayedCall(
      0.5f, [&] { called = true; }, o);
  Frames(30);
  EXPECT_EQ(o->transform()->LocalPosition().x, 2.0f);
  EXPECT_TRUE(called);
}

TEST_F(TweenTest, MissingTargetGivesAFinishedHandle) {
  // The chained setters must be callable on the handle that a null target gives, and no tween may
  // be registered for it.
  Tween t = Tweens::LocalMoveX(nullptr, 1.0f, 1.0f).SetDelay(1).OnComplete([] {});
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(Tween().IsActive());
  Frames(1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ---- rotation ----

struct RotateCase {
  const char* name;
  float from, to;
  RotateMode mode;
  // In degrees, and not wrapped into 0..360: a turn from 350 to 10 reads 370 at its end.
  float midway, end;  // expected rotation at half time and at the end
};

TEST_F(TweenTest, RotationModes) {
  // Fast takes the shorter way: from 0 to 270 is -90, so -45 at half time. FastBeyond360 keeps
  // whole turns: 90 to 810 is +720, so 450 at half time. In the last case the start counts as 60,
  // the turn is -320 - 60 = -380, and half of it gives 60 - 190 = -130.
  const RotateCase cases[] = {
      {"fast across zero", 350, 10, RotateMode::Fast, 360, 370},
      {"fast backwards", 10, 350, RotateMode::Fast, 0, -10},
      {"fast short way from 0 to 270", 0, 270, RotateMode::Fast, -45, -90},
      {"beyond360 full turn", 0, -360, RotateMode::FastBeyond360, -180, -360},
      {"beyond360 two turns", 90, 810, RotateMode::FastBeyond360, 450, 810},
      // After earlier turns the angle reads -300, the same pose as 60: the turn is measured from 60.
      {"beyond360 after earlier turns", -300, -320, RotateMode::FastBeyond360, -130, -320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tweens::Clear();
    GameObject* o = Make();
    o->transform()->SetLocalRotation(c.from);
    Tweens::LocalRotate(o->transform(), c.to, 1.0f, c.mode).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(o->transform()->LocalRotation(), c.midway, 1e-2f);
    Frames(30);
    EXPECT_NEAR(o->transform()->LocalRotation(), c.end, 1e-2f);
  }
}

TEST_F(TweenTest, WorldRotationUnderATurnedParent) {
  GameObject* parent = Make("parent");
  parent->transform()->SetLocalRotation(30);
  GameObject* child = GameObject::Create("child", parent->transform());
  // The target is a world angle, so the child's own angle must end at 120 - 30 = 90. Writing 120
  // as the local angle would turn it to 150 in the world.
  Tweens::Rotate(child->transform(), 120, 0.5f);
  Frames(30);
  EXPECT_NEAR(child->transform()->Rotation(), 120, 1e-2f);
  EXPECT_NEAR(child->transform()->LocalRotation(), 90, 1e-2f);
}

// ---- every kind of target reaches its end value ----

TEST_F(TweenTest, EveryTargetKindReachesItsEnd) {
  GameObject* world = Make("world");
  GameObject* widget = Make("widget", true);
  auto* rect = RectOf(widget);
  auto* image = widget->AddComponent<Image>();
  float floatValue = 1.0f, valueSeen = 0.0f;

  // Each check reads its target when called, so one list serves twice: nothing may be at its end
  // at frame 15, and everything must be at frame 30.
  struct Check {
    const char* name;
    std::function<bool()> atEnd;
  };
  Tweens::Move(world->transform(), {3, 4}, 0.5f);
  Tweens::Scale(world->transform(), Vec2{2, 0.5f}, 0.5f);
  Tweens::AnchorPos(rect, {-105, 40}, 0.5f);
  Tweens::Fade(image, 0.25f, 0.5f);
  // At frame 15 OutBack stands at about 1.088, so the fill is past its end value rather than short
  // of it. It must still settle on exactly 0.
  Tweens::Fill(image, 0.0f, 0.5f).SetEase(Ease::OutBack);
  Tweens::Float([&] { return floatValue; }, [&](float v) { floatValue = v; }, -2.0f, 0.5f);
  Tweens::Value(10, 20, 0.5f, [&](float v) { valueSeen = v; }).SetEase(Ease::InOutSine);
  const Check checks[] = {
      {"move",
       [&] {
         return world->transform()->Position() == Vec2{3, 4};
       }},
      {"scale",
       [&] {
         return world->transform()->LocalScale() == Vec2{2, 0.5f};
       }},
      {"anchored",
       [&] {
         return rect->anchoredPosition == Vec2{-105, 40};
       }},
      {"fade", [&] { return image->color.a == 0.25f; }},
      {"fill", [&] { return image->fillAmount == 0.0f; }},
      {"float", [&] { return floatValue == -2.0f; }},
      {"value", [&] { return valueSeen == 20.0f; }},
  };
  Frames(15);
  for (const auto& c : checks) EXPECT_FALSE(c.atEnd()) << c.name << " finished too early";
  Frames(15);
  for (const auto& c : checks) EXPECT_TRUE(c.atEnd()) << c.name;
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, LocalJumpHopsAndLands) {
  GameObject* o = Make();
  // Two hops share the 60 frames, so each takes 30 and peaks after 15. By then a quarter of the
  // way is done, x = 4 * 0.25 = 1, at the full height of 2.
  Tweens::LocalJump(o->transform(), {4, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  Frames(15);  // the top of the first hop
  EXPECT_NEAR(o->transform()->LocalPosition().x, 1.0f, 1e-3f);
  EXPECT_NEAR(o->transform()->LocalPosition().y, 2.0f, 1e-3f);
  Frames(15);  // between hops
  EXPECT_NEAR(o->transform()->LocalPosition().y, 0.0f, 1e-3f);
  Frames(30);
  EXPECT_EQ(o->transform()->LocalPosition(), (Vec2{4, 0}));
}

}  // namespace
