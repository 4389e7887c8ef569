// Tweens inside the real frame loop: "move instantly" lands in the frame that asked for it, and a
// target removed by the end-of-frame destroy ends its tweens quietly.
#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "tests/platform/core/engine_fixture.h"

namespace {

// On its first Update, snaps its object to `to` with a zero-length tween.
class Snapper : public ComponentOf<Snapper> {
 public:
  Vec2 to{5, 7};
  Vec2 seenInLateUpdate{};
  void Update() override {
    if (fired) return;
    fired = true;
    Tweens::LocalMove(transform(), to, 0.0f);
  }
  void LateUpdate() override { seenInLateUpdate = transform()->LocalPosition(); }
  bool fired = false;
};

using TweenFrames = EngineTest;

TEST_F(TweenFrames, ZeroLengthTweenFromUpdateLandsBeforeLateUpdate) {
  GameObject* o = GameObject::Create("snap");
  auto* s = o->AddComponent<Snapper>();
  Frames(1);
  EXPECT_EQ(s->seenInLateUpdate, (Vec2{5, 7}));
}

TEST_F(TweenFrames, DestroyedObjectEndsItsTweensQuietly) {
  GameObject* o = GameObject::Create("doomed");
  bool completed = false;
  Tween t = Tweens::Scale(o->transform(), 3.0f, 1.0f).OnComplete([&] { completed = true; });
  Tween later = Tweens::DelayedCall(
      0.5f, [&] { completed = true; }, o);
  Frames(10);
  Destroy(o);
  Frames(70);  // the object is gone after the first of these frames
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(later.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFrames, DelayedDestroyStopsTheTweenWhenItHappens) {
  GameObject* o = GameObject::Create("fading");
  Tween t = Tweens::LocalMoveX(o->transform(), 1.0f, 2.0f);
  Destroy(o, 0.5f);
  Frames(20);
  EXPECT_TRUE(t.IsActive());
  Frames(20);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
