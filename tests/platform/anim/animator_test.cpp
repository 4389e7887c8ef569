// Animation state machines: playing, restarting or not, looping, handing over to the next state,
// and names that are not in the machine.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace {

// Steps one animator by hand, without an engine loop. The fixture gives it three states, a test
// picks one and advances it frame by frame, and the sample functions turn the state's time into a
// position that can be read back. Time per frame comes from the shared Time::deltaTime, set to a
// sixtieth of a second, so n frames should show n/60 s. Tolerances absorb the rounding of many
// small float steps.
constexpr float kFrame = 1.0f / 60.0f;

// The states write their own time into the object, so every sample can be read back:
// "idle" loops over 1 s on x, "jump" runs once over 0.5 s on y and then idles, "fall" holds.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::deltaTime = kFrame;
    cat_ = std::make_unique<GameObject>(GameObject::Def{.name = "cat", .tag = ""});
    anim_ = cat_->AddComponent<Animator>();
    // Each writer zeroes the other axis, so the pose also tells which state was sampled last.
    auto writeX = [](GameObject& g, float t) { g.transform()->SetLocalPosition({t, 0}); };
    auto writeY = [](GameObject& g, float t) { g.transform()->SetLocalPosition({0, t}); };
    anim_->states->push_back({.name = "idle", .length = 1.0f, .loop = true, .sample = writeX, .next = ""});
    anim_->states->push_back(
        {.name = "jump", .length = 0.5f, .loop = false, .sample = writeY, .next = "idle"});
    anim_->states->push_back({.name = "fall", .length = 0.25f, .loop = false, .sample = writeY, .next = ""});
  }
  // The frame time is static and outlives the fixture, so it is put back to zero for whatever test
  // runs next.
  void TearDown() override { Time::deltaTime = 0; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) anim_->Update();
  }
  Vec2 Pose() const { return cat_->transform()->LocalPosition(); }

  std::unique_ptr<GameObject> cat_;
  Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, PlayShowsTheFirstPoseAtOnceAndRuns) {
  // Starting away from the origin means a pose of (0, 0) can only come from Play sampling at once,
  // before any Update.
  cat_->transform()->SetLocalPosition({9, 9});
  anim_->Play("idle");
  EXPECT_EQ(anim_->CurrentState(), "idle");
  EXPECT_EQ(Pose(), (Vec2{0, 0}));
  Frames(30);
  EXPECT_NEAR(Pose().x, 0.5f, 1e-4f);
  EXPECT_NEAR(anim_->StateTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, PlayRestartsButPlayIfNotPlayingDoesNot) {
  anim_->Play("idle");
  Frames(30);
  anim_->PlayIfNotPlaying("idle");
  EXPECT_NEAR(anim_->StateTime(), 0.5f, 1e-4f);
  anim_->Play("idle");
  EXPECT_EQ(anim_->StateTime(), 0.0f);
  EXPECT_EQ(Pose().x, 0.0f);
  anim_->PlayIfNotPlaying("fall");  // a different state does start
  EXPECT_EQ(anim_->CurrentState(), "fall");
}

TEST_F(AnimatorTest, LoopingStateWraps) {
  anim_->Play("idle");
  // 75 frames are 1.25 s, so one full loop of 1 s leaves 0.25 s.
  Frames(75);
  EXPECT_EQ(anim_->CurrentState(), "idle");
  EXPECT_NEAR(Pose().x, 0.25f, 1e-3f);
}

TEST_F(AnimatorTest, OneShotStateHandsOverToItsNext) {
  anim_->Play("jump");
  Frames(29);
  EXPECT_EQ(anim_->CurrentState(), "jump");
  EXPECT_NEAR(Pose().y, 29 * kFrame, 1e-4f);
  // One frame completes the 0.5 s jump and six run in idle. The check below allows 0.001 s, far
  // less than a 0.0167 s frame, so a frame lost in the handover would fail it.
  Frames(1 + 6);
  EXPECT_EQ(anim_->CurrentState(), "idle");
  EXPECT_NEAR(Pose().x, 6 * kFrame, 1e-3f);  // the idle started where the jump ended
}

TEST_F(AnimatorTest, OneShotStateWithoutNextHoldsItsLastFrame) {
  anim_->Play("fall");
  Frames(120);
  EXPECT_EQ(anim_->CurrentState(), "fall");
  // 120 frames are 2 s, but the sampled time must stop at the state's length of 0.25 s instead of
  // running on.
  EXPECT_NEAR(Pose().y, 0.25f, 1e-6f);
  anim_->PlayIfNotPlaying("fall");  // still the state of the layer: not restarted
  EXPECT_NEAR(Pose().y, 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, UnknownStateIsIgnoredAndReported) {
  int errors = 0;
  Log::SetSink([&](bool isError, std::string_view) { errors += isError ? 1 : 0; });
  anim_->Play("idle");
  Frames(6);
  anim_->Play("dance-unknown");
  anim_->PlayIfNotPlaying("dance-unknown");
  // The sink holds a reference to the local counter, so it has to go before the test returns.
  Log::SetSink({});
  EXPECT_EQ(anim_->CurrentState(), "idle");
  EXPECT_NEAR(anim_->StateTime(), 0.1f, 1e-4f);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(anim_->CurrentState(3), "");
  EXPECT_EQ(anim_->StateTime(-1), 0.0f);
}

TEST_F(AnimatorTest, LayersRunSideBySide) {
  // A looping time is not negative, so -1 would show that the sample never ran.
  float blink = -1;
  anim_->states->push_back({.name = "blink",
                            .length = 0.2f,
                            .loop = true,
                            .sample = [&](GameObject&, float t) { blink = t; },
                            .next = ""});
  anim_->Play("fall");
  anim_->Play("blink", 2);
  Frames(6);
  EXPECT_EQ(anim_->CurrentState(0), "fall");
  EXPECT_EQ(anim_->CurrentState(1), "");
  EXPECT_EQ(anim_->CurrentState(2), "blink");
  EXPECT_NEAR(blink, 0.1f, 1e-4f);
  EXPECT_NEAR(Pose().y, 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, CopiesShareStatesAndKeepTheirOwnClock) {
  anim_->Play("idle");
  Frames(30);
  GameObject other(GameObject::Def{.name = "copy", .tag = ""});
  auto* copy = static_cast<Animator*>(other.Attach(anim_->Clone()));
  EXPECT_EQ(copy->states, anim_->states);
  copy->Play("jump");
  // Frames steps only the original, so the copy stays at the first pose of its jump. Had the
  // original sampled into the copy's object, x there would be about 0.6 by now.
  Frames(6);
  EXPECT_EQ(anim_->CurrentState(), "idle");
  EXPECT_EQ(copy->CurrentState(), "jump");
  EXPECT_EQ(other.transform()->LocalPosition(), (Vec2{0, 0}));
}

}  // namespace
