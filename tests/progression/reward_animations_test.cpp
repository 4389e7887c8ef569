// Coin flight, coin burst and mascot reactions, timed frame by frame on the real scene.
#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "progression/collecting_animation.h"
#include "progression/fly_coin_animation.h"
#include "tests/progression/progression_fixture.h"

// Steps the scene a known number of frames and checks where the coin, the burst or the mascot
// stands just before and just after a change is due. Sixty frames make one second, so 9 frames are
// 0.15 s. Sounds are counted through the audio device's log, which is emptied each time it is
// read.
class RewardAnimationTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    // With any other value no sound is played, and the coin counts would stay at 0.
    PlayerPrefs::SetString("sound", "on");
    ui()->ShowStartMenu();
    RunFrames(1);
    // Throws away what the launch and the menu played, so the first count starts from nothing.
    AudioDevice::TakePlayedLog();
  }
  int CoinSounds() {
    // Taking the log empties it, so each call counts only the sounds since the one before.
    const auto played = AudioDevice::TakePlayedLog();
    return static_cast<int>(std::count(played.begin(), played.end(), "coin"));
  }
  GameObject* flyCoin() const { return ui()->flyCoin; }
  FlyCoinAnimation* flight() const { return flyCoin()->GetComponent<FlyCoinAnimation>(); }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  Animator* playCat() const { return cats()->animator; }
  void StartFlight() {
    // Reset comes first so that a coin left part way or hidden by an earlier flight starts over;
    // the object is made active before its animation is played.
    flight()->Reset();
    flyCoin()->SetActive(true);
    flight()->PlayAnim();
  }
};

TEST_F(RewardAnimationTest, FlyingCoinPopsFliesAndHidesWithAClink) {
  ASSERT_NE(flight()->target, nullptr);
  const Vec2 start = flight()->originalPosition->Position();
  const Vec2 target = flight()->target->Position();
  StartFlight();
  EXPECT_EQ(flyCoin()->transform()->Position(), start);
  RunFrames(9);  // 0.15 s: popped, not yet moving
  EXPECT_NEAR(flyCoin()->transform()->LocalScale().x, 1.5f, 0.02f);
  EXPECT_LT(Distance(flyCoin()->transform()->Position(), start), 1.0f);
  // 9 + 29 = 38 frames, just before the hide; two more frames take it past. The hide and the sound
  // therefore both fall between 0.633 s and 0.667 s.
  RunFrames(29);  // 0.633 s
  EXPECT_TRUE(flyCoin()->activeSelf());
  EXPECT_EQ(CoinSounds(), 0);
  RunFrames(2);  // 0.667 s
  EXPECT_FALSE(flyCoin()->activeSelf());
  EXPECT_EQ(CoinSounds(), 1);
  EXPECT_LT(Distance(flyCoin()->transform()->Position(), target), 1.0f);
  EXPECT_NEAR(flyCoin()->transform()->LocalScale().x, 0.8f, 0.02f);
}

TEST_F(RewardAnimationTest, ReplayedCoinRestartsButTheFirstHideStillComes) {
  const Vec2 start = flight()->originalPosition->Position();
  StartFlight();
  RunSeconds(0.4f);
  StartFlight();
  EXPECT_EQ(flyCoin()->transform()->Position(), start);
  RunFrames(4);  // the first flight's move must not drag the new one along
  EXPECT_LT(Distance(flyCoin()->transform()->Position(), start), 1.0f);
  // The second flight is only about 0.32 s old by now, half of what a flight takes, so the hide
  // seen here belongs to the first one.
  RunSeconds(0.25f);  // 0.65 s after the first start
  EXPECT_FALSE(flyCoin()->activeSelf());
}

TEST_F(RewardAnimationTest, CoinBurstLaunchesItsCoinsAndRemovesItself) {
  struct Case {
    int amount;
    int maxCoinsSeen;
    int sounds;
  };
  // An active stand-in for a reward label, where the burst starts at once.
  GameObject* label = Object("startMenu");
  for (Case c : {Case{3, 3, 3}, Case{12, 9, 5}}) {
    SCOPED_TRACE(c.amount);
    // The amount is set on the template before it is instantiated, because the copy starts with
    // the template's values. It stays changed there until the next case sets it again.
    missions()->collectingCoins->GetComponent<CollectingAnimation>()->amount = c.amount;
    Ref<GameObject> burst = Instantiate(missions()->collectingCoins, label->transform());
    // Each launched coin is counted once: it is renamed when first seen.
    int launched = 0;
    // Seventy frames are about 1.17 s, longer than the burst lives, so the loop normally ends when
    // the burst is gone.
    for (int frame = 0; frame < 70 && burst; ++frame) {
      RunFrames(1);
      if (!burst || burst->IsDestroyed()) break;
      for (auto& child : burst->transform()->OwnedChildren())
        if (child->activeSelf() && child->name == "collectingCoin") {
          child->name = "collectingCoin (seen)";
          ++launched;
        }
    }
    const int most = launched;
    EXPECT_LE(most, c.maxCoinsSeen);
    // An amount of 3 launches min(3, 3) = 3 coins, and 12 launches min(12, 9) = 9. The sounds have
    // a lower cap of their own, 5.
    EXPECT_EQ(most, std::min(c.amount, c.maxCoinsSeen));
    EXPECT_EQ(CoinSounds(), c.sounds);
    EXPECT_EQ(label->GetComponentInChildren<CollectingAnimation>(true), nullptr) << "gone after 0.9 s";
  }
}

TEST_F(RewardAnimationTest, HitAndMissReactionsReturnToDefault) {
  struct Case {
    void (CatAnimationManager::*react)();
    const char* state;
  };
  for (Case c : {Case{&CatAnimationManager::PlayHitAnim, "CatHitAnim"},
                 Case{&CatAnimationManager::PlayMissedAnim, "CatMissedAnim"}}) {
    SCOPED_TRACE(c.state);
    (cats()->*c.react)();
    EXPECT_EQ(playCat()->CurrentState(), c.state);
    // The return to the default state falls between 14 frames, 0.233 s, and 16 frames, 0.267 s.
    RunFrames(14);  // 0.233 s
    EXPECT_EQ(playCat()->CurrentState(), c.state);
    RunFrames(2);  // 0.267 s
    EXPECT_EQ(playCat()->CurrentState(), "CatDefault");
  }
}

TEST_F(RewardAnimationTest, SecondHitIsCutShortByTheFirstReturn) {
  cats()->PlayHitAnim();
  RunFrames(12);  // 0.2 s
  cats()->PlayHitAnim();
  // The second hit is just 4 frames old here, so the return was timed from the first hit and not
  // started afresh.
  RunFrames(4);  // 0.267 s after the first
  EXPECT_EQ(playCat()->CurrentState(), "CatDefault");
}

TEST_F(RewardAnimationTest, WalkShowsThePlayPoseExactlyAfterFourTenths) {
  // Set by hand because MoveToPlay is called directly, without the tap on Play that the next test
  // uses.
  ui()->isMover = true;
  cats()->MoveToPlay();
  EXPECT_EQ(cats()->catStart->GetComponent<Animator>()->CurrentState(), "CatMoverAnim");
  RunFrames(10);
  ui()->ShowCat(5);  // ignored while the mascot walks
  // The change of pose is bracketed: 10 + 12 = 22 frames still show the walk, and 25 frames show
  // the play pose.
  RunFrames(12);     // 22 frames, 0.367 s
  EXPECT_TRUE(Visible("cats1"));
  EXPECT_FALSE(Visible("cats5"));
  EXPECT_FALSE(Visible("cats3"));
  RunFrames(3);  // 0.417 s
  EXPECT_TRUE(Visible("cats3"));
  EXPECT_FALSE(Visible("cats1"));
  EXPECT_FALSE(ui()->isMover);
}

TEST_F(RewardAnimationTest, TappingPlayWalksTheMascotThenShowsThePlayPose) {
  ASSERT_TRUE(Tap("Play"));
  EXPECT_TRUE(ui()->isMover);
  RunSeconds(0.5f);
  EXPECT_FALSE(ui()->isMover);
  EXPECT_TRUE(Visible("cats3"));
}
