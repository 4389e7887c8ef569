// The weapon's flight, its contact with fruit and the boundary, and its poses.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "play/mover.h"
#include "play/revolving.h"
#include "play/wepon_animation.h"
#include "progression/cat_animation_manager.h"
#include "tests/play/stage_fixture.h"

class WeponTest : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    SetAllStages({.tray = 7, .lives = 6});  // four fruit: a throw can pass clear
  }
  std::string CatState() const {
    auto* cat = game()->GetComponent<CatAnimationManager>();
    auto* animator = cat && cat->cat ? cat->cat->GetComponent<Animator>() : nullptr;
    return animator ? animator->CurrentState() : "";
  }
  int MissedSounds() {
    int n = 0;
    for (const std::string& clip : AudioDevice::TakePlayedLog()) n += clip == "missed";
    return n;
  }
};

TEST_F(WeponTest, AThrowThroughTwoFruitHitsOnce) {
  ASSERT_TRUE(StartLevelNow());
  HoldOnPath();
  AudioDevice::TakePlayedLog();
  game()->Play();
  Mover* mover = game()->SelectedMover();
  ASSERT_TRUE(RunUntil([&] { return game()->fruitsDestroyed == 2; }, 1.0f));
  EXPECT_TRUE(mover->collided);
  ASSERT_TRUE(RunUntil([&] { return !mover->isActive; }, 1.0f));
  EXPECT_EQ(CatState(), "CatHitAnim");
  EXPECT_EQ(MissedSounds(), 0);
  EXPECT_FALSE(mover->collided);
}

TEST_F(WeponTest, AMissPlaysTheMissAndVibratesOnlyWhenVibrationIsOn) {
  ASSERT_TRUE(StartLevelNow());
  HoldClear();
  struct Case {
    const char* vibrate;
    int vibrations;
  };
  for (const Case c : {Case{"on", 1}, Case{"off", 0}, Case{"ON", 0}}) {
    PlayerPrefs::SetString("vibrate", c.vibrate);
    AudioDevice::TakePlayedLog();
    const int before = Device::VibrationCount();
    Throw();
    EXPECT_EQ(Device::VibrationCount() - before, c.vibrations) << c.vibrate;
    EXPECT_EQ(MissedSounds(), 1) << c.vibrate;
    EXPECT_EQ(CatState(), "CatMissedAnim");
  }
}

TEST_F(WeponTest, TheWeaponFliesStraightUpSpinningAndComesBackReady) {
  ASSERT_TRUE(StartLevelNow());
  HoldClear();
  GameObject* w = game()->SelectedWeponObject();
  auto* anim = w->GetComponent<WeponAnimation>();
  const Vec2 start = w->transform()->Position();
  game()->Play();
  RunFrames(6);
  const Vec2 now = w->transform()->Position();
  EXPECT_FLOAT_EQ(now.x, start.x);
  EXPECT_NEAR(now.y - start.y, w->GetComponent<Mover>()->moveSpeed * 6 / 60.0f, 1e-3f);
  EXPECT_NE(w->transform()->LocalRotation(), 0.0f);
  EXPECT_TRUE(anim->effect->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return game()->canThrow; }, 2.0f));
  EXPECT_EQ(w->transform()->LocalPosition(), (Vec2{0.0f, anim->original}));
  EXPECT_EQ(w->transform()->LocalRotation(), 0.0f);
  EXPECT_FALSE(anim->effect->activeSelf());
  EXPECT_FALSE(anim->isRotate);
}

TEST_F(WeponTest, StartingFromTheShowcaseAcceptsAThrowBeforeTheReturnEnds) {
  for (int index : {0, 3}) {  // a knife and a dart
    PlayerPrefs::SetInt("wepon", index);
    game()->AnimWeponStart();
    RunSeconds(0.5f);
    GameObject* w = game()->SelectedWeponObject();
    auto* anim = w->GetComponent<WeponAnimation>();
    EXPECT_EQ(anim->isDarts, index == 3);
    EXPECT_GT(w->transform()->LocalScale().x, anim->ReadyScale().x * 1.5f);  // shown enlarged
    EXPECT_EQ(w->GetComponent<Revolving>() != nullptr, anim->isDarts);
    game()->StartGameWay2();
    EXPECT_TRUE(game()->canThrow);
    RunSeconds(0.2f);  // the return takes 0.45 s
    EXPECT_NE(w->transform()->LocalScale(), anim->ReadyScale());
    game()->isPlaying = true;
    game()->life = 3;
    const float ready = game()->weponPosition->Position().y + anim->original;
    game()->Play();
    EXPECT_EQ(w->transform()->LocalScale(), anim->ReadyScale());  // the throw leaves from the ready pose
    EXPECT_EQ(w->transform()->LocalPosition(), (Vec2{0.0f, anim->original}));
    RunFrames(3);
    EXPECT_NEAR(w->transform()->Position().y, ready + 3 * w->GetComponent<Mover>()->moveSpeed / 60.0f, 1e-3f);
    game()->ResetGameplay();
    RunFrames(2);
  }
}

TEST_F(WeponTest, AStoredWeaponOutsideTheRangeIsWeaponZero) {
  for (int stored : {50, -1, 1000}) {
    PlayerPrefs::SetInt("wepon", stored);
    EXPECT_EQ(game()->SelectedWeponObject(), game()->weponList[0]) << stored;
  }
  EXPECT_TRUE(Logged("outside 0-49"));
  ASSERT_TRUE(StartLevelNow());
  EXPECT_TRUE(game()->weponList[0]->activeSelf());
}

TEST_F(WeponTest, TheSceneHasFiftyWeaponSlots) {
  ASSERT_EQ(game()->weponList.size(), 50u);
  int darts = 0;
  for (GameObject* w : game()->weponList) {
    EXPECT_EQ(w->tag, "Wepon");
    EXPECT_NE(w->GetComponent<Mover>(), nullptr);
    darts += w->GetComponent<WeponAnimation>()->isDarts;
  }
  EXPECT_GT(darts, 0);
  EXPECT_LT(darts, 50);
}

// What the player sees cut is what is cut, at the real flight and spin. Two fruit are set beside
// the throw's line where the weapon will be turned 70 degrees clockwise: one over the drawn blade
// (a dart's tip) at 85 % of the way to the tip, the other over the drawn handle (a dart's flights)
// as far out on the other side. A round area at the middle reaches neither; a round area as wide
// as the weapon reaches both; the blade's outline cuts the first only.
TEST_F(WeponTest, TheDrawnBladeCutsWhatItCoversAndNothingElse) {
  struct Case {
    int wepon;
    const char* what;
  };
  for (const Case c : {Case{0, "knife"}, Case{3, "dart"}, Case{11, "stiletto"}}) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::SetInt("wepon", c.wepon);
    ASSERT_TRUE(StartLevelNow());
    HoldTray(0.0f);  // what the throw does to the tray's own fruit does not matter here
    GameObject* w = game()->SelectedWeponObject();
    const auto* anim = w->GetComponent<WeponAnimation>();
    ASSERT_EQ(anim->isDarts, c.wepon == 3);
    // The drawn weapon: its sprite's half height at the ready scale, the tip up.
    const float half = w->GetComponent<SpriteRenderer>()->size.y / 2 * w->transform()->LocalScale().y;
    constexpr float kTurn = -70.0f;
    const float seconds = kTurn / anim->spinSpeed;
    const Vec2 centre = w->transform()->Position() + Vec2{0, w->GetComponent<Mover>()->moveSpeed * seconds};
    const Vec2 tip = Mathf::Rotate({0, 1}, kTurn);
    GameObject* kind = Object("Fruit0");
    ASSERT_NE(kind, nullptr);
    Ref<GameObject> onBlade(Instantiate(kind, centre + tip * (0.85f * half), 0.0f));
    Ref<GameObject> onHandle(Instantiate(kind, centre - tip * (0.95f * half), 0.0f));
    const float fruitRadius = onBlade->GetComponent<CircleCollider2D>()->radius;
    // Neither lies within reach of a small round area flying up the line.
    ASSERT_GT(std::fabs(onBlade->transform()->Position().x), fruitRadius + 0.13f);
    RunFrames(2);
    Throw();
    EXPECT_FALSE(onBlade) << "the blade passed over it";
    EXPECT_TRUE(onHandle) << "only the handle passed over it";
    if (onHandle) Destroy(onHandle.Get());
    RunFrames(2);
  }
}

// Every weapon's hit area comes from its drawing: one convex part for a knife's blade (never
// below its guard), two for a dart's tip and barrel, all inside the sprite.
TEST_F(WeponTest, EveryWeaponCutsWithTheOutlineOfItsBladeOrBody) {
  for (GameObject* w : game()->weponList) {
    SCOPED_TRACE(w->name);
    const auto* sprite = w->GetComponent<SpriteRenderer>();
    const bool dart = w->GetComponent<WeponAnimation>()->isDarts;
    const auto parts = w->GetComponents<PolygonCollider2D>();
    EXPECT_EQ(parts.size(), dart ? 2u : 1u);
    EXPECT_EQ(w->GetComponent<CircleCollider2D>(), nullptr);
    for (const PolygonCollider2D* part : parts) {
      EXPECT_GE(part->points.size(), 3u);
      EXPECT_LE(part->points.size(), 8u);
      for (Vec2 p : part->points) {
        EXPECT_LE(std::fabs(p.x), sprite->size.x / 2 + 1e-4f);
        EXPECT_LE(std::fabs(p.y), sprite->size.y / 2 + 1e-4f);
        // A knife's guard sits 186 of its 300 pixels down: the grip below it does not cut.
        if (!dart) {
          EXPECT_GE(p.y, sprite->size.y * (0.5f - 190.0f / 300.0f));
        }
      }
    }
  }
}
