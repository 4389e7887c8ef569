// In-play feedback on the real game scene: points, floating scores, combo, progress, lives, the
// failed inform, the coin counter and the coin video.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/rect_transform.h"
#include "play/game_controller.h"
#include "tests/screens/screens_fixture.h"

// Drives the on-screen game interface in the real game scene and reads back what the player would
// see. A test puts the scene into a level or the start menu, calls a UI method or changes the
// game's state, then steps simulated time and reads a widget's text, fill or activity. Where
// something is delayed, it is checked just before and just after the moment it should change.
// Score, lives and stored preferences are shared with the game controller, so some tests set them
// directly instead of playing.
class HudTest : public ScreensFixture {};

TEST_F(HudTest, PointsCaptionFollowsTheScoreEveryFrame) {
  StartLevel();
  game()->currentPoint = 58;
  RunFrames(1);
  EXPECT_EQ(TextOf("textPoint"), "58");
}

TEST_F(HudTest, FloatingScoresAreUsedInTurnAndAppearAfterAShortDelay) {
  StartLevel();
  // Three texts serve in rotation, so the fourth call has to wrap round to textScore0.
  const std::vector<int> expectedText = {0, 1, 2, 0};
  for (size_t i = 0; i < expectedText.size(); ++i) {
    const std::string name = "textScore" + std::to_string(expectedText[i]);
    SCOPED_TRACE(name);
    // Switched off first, so that finding the text inactive at 0.1 s shows the delay of this call
    // and not a state left from an earlier one.
    ui()->DisableTextScore(expectedText[i]);
    ui()->ShowTextScore(static_cast<int>(i) + 1);
    // AssignTextScore takes no index. It relies on curTextOrder still naming the text shown last,
    // which is why the rewrite further down lands in textScore0.
    EXPECT_EQ(ui()->curTextOrder, expectedText[i]);
    EXPECT_EQ(TextOf(name), "+ " + std::to_string(i + 1));
    RunSeconds(0.1f);
    EXPECT_FALSE(ActiveSelf(name));
    RunSeconds(0.1f);
    EXPECT_TRUE(ActiveSelf(name));
  }
  // The second hit of a run rewrites the newest text with the run's total.
  ui()->AssignTextScore(6);
  EXPECT_EQ(TextOf("textScore0"), "+ 6");
  // Once it has risen, the scene hides it again.
  RunSeconds(1.0f);
  EXPECT_FALSE(ActiveSelf("textScore0"));
}

TEST_F(HudTest, ComboBadgeShowsTheHitCountAndLaterHitsRewriteIt) {
  StartLevel();
  ui()->ShowTextCombo(2);
  EXPECT_FALSE(Shown("combo"));
  RunSeconds(0.2f);
  EXPECT_TRUE(Shown("combo"));
  EXPECT_TRUE(Shown("textCombo"));
  EXPECT_EQ(TextOf("textCombo"), "X2");
  // A later hit changes the caption in the same call, with no second wait for the badge to appear.
  ui()->AssignTextCombo(3);
  EXPECT_EQ(TextOf("textCombo"), "X3");
  ui()->HideCombo();
  EXPECT_FALSE(Shown("combo"));
}

TEST_F(HudTest, ProgressBarIsTheShareOfTheLevelsFruitCut) {
  // When stored is false the key is deleted, which covers a player record that never had a total
  // as well as one that holds zero.
  struct Case {
    bool stored;
    int total, cut;
    float fill;
  };
  // 6 of 12 gives 0.5. A zero, missing or negative total must give an empty bar, where a plain
  // division would yield infinity for 3 / 0 and -0.5 for 2 / -4.
  const std::vector<Case> cases = {
      {true, 12, 6, 0.5f}, {true, 12, 12, 1.0f}, {true, 0, 3, 0.0f}, {false, 0, 3, 0.0f}, {true, -4, 2, 0.0f},
  };
  StartLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total) + " cut " + std::to_string(c.cut));
    if (c.stored)
      SetInt(PlayerRecord::kTotalFruits, c.total);
    else
      PlayerPrefs::DeleteKey(PlayerRecord::kTotalFruits);
    game()->fruitsDestroyed = c.cut;
    ui()->UpdateProgressBar();
    EXPECT_FLOAT_EQ(FillOf("progress"), c.fill);
  }
  ui()->ResetProgressBar();
  EXPECT_FLOAT_EQ(FillOf("progress"), 0.0f);
}

TEST_F(HudTest, LifeIconsShowTheStagesLivesAndMarkEachSpentOne) {
  StartLevel();
  // Icons count from zero, so five lives light lifes0 to lifes4 and leave the other eight dark.
  ui()->ResetLife(5);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(ActiveSelf("lifes" + std::to_string(i)), i < 5) << i;
    EXPECT_FALSE(ActiveSelf("lifesShadow" + std::to_string(i))) << i;
  }
  EXPECT_TRUE(Shown("lifeContainer"));
  // The argument is the number of lives left, which is also the index of the icon just spent: with
  // 4 left, lifes4 gives way to its shadow and lifes3 stays lit.
  ui()->UpdateLife(4);
  EXPECT_FALSE(ActiveSelf("lifes4"));
  EXPECT_TRUE(ActiveSelf("lifesShadow4"));
  EXPECT_TRUE(ActiveSelf("lifes3"));

  ui()->ResetLife(1000);  // the bonus stage's count shows at most 13
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(ActiveSelf("lifes" + std::to_string(i))) << i;
  ui()->UpdateLife(-1);  // out of range: nothing to mark
  ui()->UpdateLife(99);
  // Also shows that ResetLife cleared the mark put on lifesShadow4 earlier in this test.
  for (int i = 0; i < 13; ++i) EXPECT_FALSE(ActiveSelf("lifesShadow" + std::to_string(i))) << i;
}

TEST_F(HudTest, ThirteenLivesStandApartAboveTheBannerWithEachMarkInItsPlace) {
  StartLevel();
  ui()->ResetLife(13);
  RunFrames(1);
  // Gives an empty rect when the object is missing or has no RectTransform. The width assertion
  // below then stops the test before empty rects are compared with each other.
  auto rectOf = [&](const std::string& name) {
    GameObject* o = Object(name);
    auto* r = o ? dynamic_cast<RectTransform*>(o->transform()) : nullptr;
    return r ? r->CanvasRect() : Rect{};
  };
  constexpr float kGap = 8.0f;       // canvas units: 4 pixels at 540 x 960
  constexpr float kBanner = 150.0f;  // the banner's strip along the bottom
  const float bottom = Camera::ScreenToCanvas({0, 0}).y;
  for (int i = 0; i < 13; ++i) {
    const Rect a = rectOf("lifes" + std::to_string(i));
    ASSERT_GT(a.width, 0) << i;
    EXPECT_GE(a.y, bottom + kBanner) << "life " << i << " lies under the banner";
    const Rect mark = rectOf("lifesShadow" + std::to_string(i));
    EXPECT_EQ(mark.x, a.x) << i;
    EXPECT_EQ(mark.y, a.y) << i;
    // Starting at i + 1 compares each pair once. A gap along one axis is enough, so icons in
    // different rows may share the same x.
    for (int j = i + 1; j < 13; ++j) {
      const Rect b = rectOf("lifes" + std::to_string(j));
      const bool apart = a.x + a.width + kGap <= b.x || b.x + b.width + kGap <= a.x ||
                         a.y + a.height + kGap <= b.y || b.y + b.height + kGap <= a.y;
      EXPECT_TRUE(apart) << "lives " << i << " and " << j << " run together";
    }
  }
}

// From the tap on Play until the stage's tray is placed, no life icon shows; then exactly the
// stage's lives do. Before, all 13 icons showed for the stage's lead-in at every level start.
TEST_F(HudTest, ALevelStartShowsNoLivesBeforeTheStagesOwn) {
  ToStartMenu();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("level start " + std::to_string(start));
    auto shownLives = [this] {
      int n = 0;
      for (int i = 0; i < 13; ++i) n += Visible("lifes" + std::to_string(i));
      return n;
    };
    ASSERT_TRUE(Tap("Play"));
    int framesWithWrongLives = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
          const int expected = game()->isPlaying ? std::min(game()->life, 13) : 0;
          framesWithWrongLives += shownLives() != expected;
          return game()->isPlaying && game()->canThrow;
        },
        10.0f));
    EXPECT_EQ(framesWithWrongLives, 0);
    EXPECT_EQ(shownLives(), std::min(game()->life, 13));
    ui()->ShowStartMenu();  // home, and the next level start
    RunFrames(2);
  }
}

TEST_F(HudTest, AThrowSpendsTheTopLifeIcon) {
  StartLevel();
  const int lives = game()->life;
  // The top icon is lifes(lives - 1), so the count must lie in 1 to 13 for that icon to exist.
  // With 5 lives the throw has to swap lifes4 for lifesShadow4.
  ASSERT_GT(lives, 0);
  ASSERT_LE(lives, 13);
  ASSERT_TRUE(ActiveSelf("lifes" + std::to_string(lives - 1)));
  game()->Play();
  EXPECT_FALSE(ActiveSelf("lifes" + std::to_string(lives - 1)));
  EXPECT_TRUE(ActiveSelf("lifesShadow" + std::to_string(lives - 1)));
}

TEST_F(HudTest, FailedInformLeadsToTheCountdownOrStraightToTheLoseMenu) {
  for (bool canContinue : {true, false}) {
    SCOPED_TRACE(canContinue ? "can continue" : "no continue left");
    StartLevel();
    // The inform is called directly here and no level is really lost, so the test stops play
    // itself.
    game()->isPlaying = false;
    ui()->ShowTextFailed(canContinue);
    EXPECT_TRUE(Shown("textFailed"));
    // The two checks, at 1.4 s and 1.6 s, bracket the moment when the inform gives way to the next
    // menu.
    RunSeconds(1.4f);
    EXPECT_TRUE(Shown("textFailed"));
    EXPECT_FALSE(Shown("countDownMenu"));
    EXPECT_FALSE(Shown("loseMenu"));
    RunSeconds(0.2f);
    EXPECT_FALSE(Shown("textFailed"));
    EXPECT_EQ(Shown("countDownMenu"), canContinue);
    EXPECT_EQ(Shown("loseMenu"), !canContinue);
    // Returns to the start menu so that the second round's StartLevel begins from the same place
    // as the first.
    ui()->ShowStartMenu();
  }
}

TEST_F(HudTest, CoinCounterRefreshesAfterTheAskedDelay) {
  ToStartMenu();
  RunFrames(2);
  // Writing the preference does not touch the caption; only the refresh does. The old text must
  // therefore still stand at 0.45 s and be replaced by 0.55 s.
  SetInt(PlayerRecord::kCoins, 321);
  ui()->UpdateCoin(0.5f);
  RunSeconds(0.45f);
  EXPECT_NE(TextOf("coin"), "321");
  RunSeconds(0.1f);
  EXPECT_EQ(TextOf("coin"), "321");
}

TEST_F(HudTest, UnavailableCoinVideoChangesNothing) {
  ToStartMenu();
  const int coins = PrefInt(PlayerRecord::kCoins);
  ASSERT_TRUE(Tap("btnAdsCoin"));
  RunSeconds(3.0f);
  EXPECT_FALSE(Shown("coinAdsPanel"));
  EXPECT_TRUE(Interactable("btnAdsCoin"));
  EXPECT_EQ(PrefInt(PlayerRecord::kCoins), coins);
}

TEST_F(HudTest, PaidCoinVideoCreditsSeventyFiveInFiveLandingsAndLocksItsButtonForTwoSeconds) {
  ToStartMenu();
  const int start = PrefInt(PlayerRecord::kCoins);
  // Starts the payout through the probe instead of a tap on btnAdsCoin, which changes nothing when
  // no video is available.
  UIManagerProbe::PayCoinVideo(ui());
  EXPECT_TRUE(Shown("coinAdsPanel"));
  EXPECT_FALSE(Shown("tapToPlay"));
  EXPECT_FALSE(Interactable("btnAdsCoin"));
  EXPECT_EQ(TextOf("textValueCoinAds"), "+ 5");

  std::vector<int> credits;  // the balance each time it changes
  std::vector<std::string> shownCounts;
  int last = start;
  int toShow = -1;  // a zero-delay refresh lands on the next frame
  bool rearmed = false;
  for (int frame = 0; frame < 60 * 5; ++frame) {
    RunFrames(1);
    // Checked before the balance is read again, so a change noticed in one frame is compared with
    // the counter in the next. The value -1 means no check is pending.
    if (toShow >= 0) {
      EXPECT_EQ(TextOf("coin"), std::to_string(toShow)) << "the counter shows each landing";
      toShow = -1;
    }
    const int now = PrefInt(PlayerRecord::kCoins);
    if (now != last) {
      // Stored relative to the starting balance, so five landings of 15 coins read 15, 30, 45, 60
      // and 75 whatever the player had before.
      credits.push_back(now - start);
      toShow = now;
      last = now;
    }
    // Only changes are recorded, so a count that stays up for several frames takes one entry and 5
    // to 75 in fives makes 15.
    if (shownCounts.empty() || shownCounts.back() != TextOf("textValueCoinAds"))
      shownCounts.push_back(TextOf("textValueCoinAds"));
    // At 60 frames a second this is about 1.9 s into the payout, and the check at frame 125 comes
    // at about 2.1 s, one on each side of the two-second lock.
    if (frame == 60 * 2 - 5) {
      EXPECT_FALSE(Interactable("btnAdsCoin"));
    }
    if (frame == 60 * 2 + 5) rearmed = Interactable("btnAdsCoin");
  }
  EXPECT_EQ(credits, (std::vector<int>{15, 30, 45, 60, 75}));
  EXPECT_TRUE(rearmed);
  EXPECT_EQ(shownCounts.back(), "+ 75");
  EXPECT_EQ(shownCounts.size(), 15u) << "the panel counts 5 to 75 in steps of 5";
  EXPECT_FALSE(Shown("coinAdsPanel"));
  EXPECT_TRUE(Shown("tapToPlay"));
}
