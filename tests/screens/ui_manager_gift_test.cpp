// Timed gift and level rewards on the real game scene: the countdown caption, the five-gift ladder,
// saving the remainder, milestone weapons, the frenzy inform and bonus timer, frenzy coins.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "play/game_controller.h"
#include "tests/screens/screens_fixture.h"

// Checks the timed gift and the rewards that follow a completed level. The gift lives in two
// stored values, the seconds left and the landmark, which counts the gifts already claimed;
// StartGift writes both and starts the countdown from them. A claim raises the landmark, stores
// the next wait and restarts the caption, while the coins arrive a little later. The level tests
// set weapon ownership through OwnRange and follow the chain of informs to the win menu or the
// spin screen.
class GiftTest : public ScreensFixture {
 protected:
  // A countdown started from a stored remainder and landmark.
  void StartGift(float seconds, int landmark) {
    // Both values must be stored before the countdown starts, because it begins from the record.
    // The float needs no save of its own: SetInt saves right after it.
    PlayerPrefs::SetFloat(PlayerRecord::kTimeGift, seconds);
    SetInt(PlayerRecord::kLandmark, landmark);
    ui()->StartCountDownGift();
  }
  // Writes the status of every weapon from first to last, so a later call overrides an earlier one
  // for its range. A test can own everything first and then open gaps.
  void OwnRange(int first, int last, std::set<int> unowned) {
    for (int i = first; i <= last; ++i)
      PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(i),
                             unowned.count(i) ? PlayerRecord::kNotOwned : PlayerRecord::kOwned);
    PlayerPrefs::Save();
  }
  std::set<int> OwnedIn(int first, int last) const {
    std::set<int> owned;
    for (int i = first; i <= last; ++i)
      if (PrefString(PlayerRecord::WeponStatusKey(i)) == PlayerRecord::kOwned) owned.insert(i);
    return owned;
  }
};

// Part seconds are cut off, so 59.9 reads 00:59, and a negative time reads as zero. GiftWait takes
// the landmark before the claim: the first claim, at 0, is followed by 300 seconds. The fifth and
// any value off the ladder give 0, meaning no further wait.
TEST(GiftFormat, WaitsAndCaptionsFollowTheLadder) {
  EXPECT_EQ(UIManager::FormatGiftTime(125.0f), "02:05");
  EXPECT_EQ(UIManager::FormatGiftTime(59.9f), "00:59");
  EXPECT_EQ(UIManager::FormatGiftTime(1800.0f), "30:00");
  EXPECT_EQ(UIManager::FormatGiftTime(-5.0f), "00:00");
  const std::vector<std::pair<int, float>> waits = {{0, 300}, {1, 600}, {2, 900}, {3, 1800},
                                                    {4, 0},   {-1, 0},  {9, 0}};
  for (auto [landmark, wait] : waits) EXPECT_FLOAT_EQ(UIManager::GiftWait(landmark), wait) << landmark;
}

TEST_F(GiftTest, CountdownTicksOncePerSecondAndEndsReadyOrOut) {
  ToStartMenu();
  StartGift(125.0f, 2);
  EXPECT_EQ(TextOf("textGiftTime"), "02:05");
  EXPECT_FALSE(Interactable("buttonGift"));
  EXPECT_FALSE(ActiveSelf("giftEffect"));
  // 62 frames make one tick here, so 125 seconds become 124, shown as 02:04.
  RunFrames(62);
  EXPECT_EQ(TextOf("textGiftTime"), "02:04");

  struct Case {
    int landmark;
    const char* caption;
    bool ready;
  };
  // With no time left the landmark decides. 2 is on the ladder, so the gift can be claimed; 5
  // means all five are taken, and a negative value from a damaged record is treated the same way.
  const std::vector<Case> ends = {
      {2, "reward is ready", true}, {5, "reward is out", false}, {-3, "reward is out", false}};
  for (const auto& c : ends) {
    SCOPED_TRACE("landmark " + std::to_string(c.landmark));
    StartGift(0.0f, c.landmark);
    EXPECT_EQ(TextOf("textGiftTime"), c.caption);
    EXPECT_EQ(Interactable("buttonGift"), c.ready);
    EXPECT_EQ(ActiveSelf("giftEffect"), c.ready);
  }
}

TEST_F(GiftTest, RestartingTheCountdownReplacesTheRunningOne) {
  ToStartMenu();
  StartGift(100.0f, 0);
  ui()->StartCountDownGift();
  ui()->StartCountDownGift();
  // Three ticks take 100 down to 97, shown as 01:37. If the three countdowns ran side by side,
  // nine seconds would be gone and it would read 01:31.
  RunFrames(62 * 3);
  EXPECT_EQ(TextOf("textGiftTime"), "01:37") << "three starts still count one second per second";
}

TEST_F(GiftTest, EachClaimPaysTheLadderAndSetsTheNextWait) {
  struct Step {
    int landmark, coins;
    float nextWait;
    const char* caption;
  };
  const std::vector<Step> ladder = {
      {0, 25, 300, "05:00"},  {1, 35, 600, "10:00"},        {2, 50, 900, "15:00"},
      {3, 75, 1800, "30:00"}, {4, 100, 0, "reward is out"},
  };
  ToStartMenu();
  for (const auto& step : ladder) {
    SCOPED_TRACE("landmark " + std::to_string(step.landmark));
    StartGift(0.0f, step.landmark);
    ASSERT_TRUE(Interactable("buttonGift"));
    const int before = PrefInt(PlayerRecord::kCoins);
    ASSERT_TRUE(Tap("buttonGift"));
    EXPECT_TRUE(Shown("giftPanel"));
    EXPECT_FALSE(Shown("tapToPlay"));
    EXPECT_EQ(PrefInt(PlayerRecord::kLandmark), step.landmark + 1);
    EXPECT_FLOAT_EQ(PrefFloat(PlayerRecord::kTimeGift), step.nextWait);
    EXPECT_EQ(TextOf("textGiftTime"), step.caption);
    EXPECT_FALSE(Interactable("buttonGift"));
    EXPECT_EQ(PrefInt(PlayerRecord::kCoins), before + step.coins) << "paid at the claim";
    // The count-up, then three seconds on show.
    RunSeconds(1.0f);
    EXPECT_TRUE(Shown("giftPanel"));
    RunSeconds(3.2f);
    EXPECT_EQ(PrefInt(PlayerRecord::kCoins), before + step.coins) << "paid once";
    EXPECT_FALSE(Shown("giftPanel"));
    EXPECT_TRUE(Shown("tapToPlay"));
  }
}

TEST_F(GiftTest, GiftPanelCountsInStepsCappedAtTheAmount) {
  struct Case {
    int landmark, amount, step;
  };
  // The amount is not always a multiple of the step. 75 in twos runs 2, 4, up to 74 and then 75;
  // 100 in threes runs to 99 and then 100. The last step must stop at the amount and not overshoot
  // to 76 or 102.
  const std::vector<Case> cases = {{0, 25, 1}, {3, 75, 2}, {4, 100, 3}};
  ToStartMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE("amount " + std::to_string(c.amount));
    StartGift(0.0f, c.landmark);
    ASSERT_TRUE(Tap("buttonGift"));
    std::vector<std::string> seen;
    // The longest run, 75 in twos, has 38 captions, so 80 frames leave room to spare. The caption
    // is read every frame and repeats are dropped, so a skipped value shows up as a mismatch.
    for (int frame = 0; frame < 80 && (seen.empty() || seen.back() != "+ " + std::to_string(c.amount));
         ++frame) {
      const std::string shown = TextOf("textCoinGift");
      if (seen.empty() || seen.back() != shown) seen.push_back(shown);
      RunFrames(1);
    }
    std::vector<std::string> expected;
    for (int n = c.step; n < c.amount; n += c.step) expected.push_back("+ " + std::to_string(n));
    expected.push_back("+ " + std::to_string(c.amount));
    // The tap's second frame already shows one or two steps; compare the tail.
    ASSERT_LE(seen.size(), expected.size());
    // std::equal is given no end for the second range, so the size check above must come first; a
    // longer seen would read past the start of expected.
    EXPECT_TRUE(std::equal(seen.rbegin(), seen.rend(), expected.rbegin()))
        << seen.front() << " .. " << seen.back();
    RunSeconds(3.5f);
  }
}

TEST_F(GiftTest, ClaimWithADamagedLandmarkPaysNothingAndIsLoggedOnce) {
  ToStartMenu();
  RunFrames(2);
  SetInt(PlayerRecord::kLandmark, 7);
  const int coins = PrefInt(PlayerRecord::kCoins);
  ui()->ClaimGift();
  ui()->ClaimGift();
  RunSeconds(2.0f);
  EXPECT_EQ(PrefInt(PlayerRecord::kCoins), coins);
  EXPECT_EQ(PrefInt(PlayerRecord::kLandmark), 7);
  EXPECT_FALSE(Shown("giftPanel"));
  int lines = 0;
  for (const auto& line : LogLines())
    if (line.find("no gift for stored \"landmark\" 7") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

TEST_F(GiftTest, RemainderIsSavedOnPauseAndResumedAtTheNextLaunch) {
  ToStartMenu();
  StartGift(125.0f, 1);
  RunFrames(62 * 3);
  Engine::Get().SetPaused(true);
  RunFrames(1);
  // Three ticks take 125 to 122, and pausing writes that to the record. Resuming must leave it
  // alone, and the relaunch below then starts at 02:02.
  EXPECT_NEAR(PrefFloat(PlayerRecord::kTimeGift), 122.0f, 0.01f);
  Engine::Get().SetPaused(false);
  RunFrames(1);
  EXPECT_NEAR(PrefFloat(PlayerRecord::kTimeGift), 122.0f, 0.01f);

  Relaunch();  // same day: the game resumes the stored remainder
  ToStartMenu();
  EXPECT_EQ(TextOf("textGiftTime"), "02:02");
}

TEST_F(GiftTest, DamagedStoredRemainderCountsTheLongestWaitAtMost) {
  ToStartMenu();
  // A remainder this large cannot come from the ladder. It is cut to the longest wait, 1800
  // seconds, whatever the landmark is.
  StartGift(1.0e30f, 0);
  EXPECT_EQ(TextOf("textGiftTime"), "30:00");
  EXPECT_TRUE(Logged("longer than any gift wait"));
}

TEST_F(GiftTest, MilestoneLevelsGiveOneUnownedWeaponOfTheirRange) {
  struct Case {
    int completed;
    int first, last;
    std::set<int> unowned;
    bool gives;
  };
  // The range depends on the level completed: 3 draws from 0 to 8, 15 from 10 to 18, 50 from 20 to
  // 28. Which of several unowned weapons is given is left open, so the test only asks for exactly
  // one out of the set.
  const std::vector<Case> cases = {
      {3, 0, 8, {}, false},              // range all owned
      {15, 10, 18, {11, 14, 17}, true},  // one of the three
      {4, 0, 49, {5, 12, 30}, false},    // not a milestone
      {50, 20, 28, {28}, true},
  };
  StartLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE("completed level " + std::to_string(c.completed));
    OwnRange(0, 49, {});
    OwnRange(c.first, c.last, c.unowned);
    const auto ownedBefore = OwnedIn(0, 49);
    // The stored level is already the next one when the completion shows. The mark is set equal to
    // it so that the rate panel cannot come up instead of the win menu.
    SetInt(PlayerRecord::kLevel, c.completed + 1);
    game()->markLevel = c.completed + 1;
    ui()->ShowInfoGameplay();
    ui()->ShowCompleteLevel(false);
    EXPECT_FALSE(game()->isPlaying);
    EXPECT_TRUE(Shown("textInform"));
    RunSeconds(1.1f);
    const auto ownedAfter = OwnedIn(0, 49);
    EXPECT_EQ(Shown("weponReward"), c.gives);
    // A weapon keeps the inform up for 3 s instead of 1 s. The reward is settled about a second
    // in, so the win menu is due near 4 s or 2 s; the checks below fall at 3.9 and 4.3 s, or at
    // 1.9 and 2.3 s.
    EXPECT_FLOAT_EQ(ui()->timeInformsExist, c.gives ? 3.0f : 1.0f);
    std::vector<int> gained;
    for (int w : ownedAfter)
      if (!ownedBefore.count(w)) gained.push_back(w);
    if (c.gives) {
      ASSERT_EQ(gained.size(), 1u);
      EXPECT_TRUE(c.unowned.count(gained[0])) << gained[0];
    } else {
      EXPECT_TRUE(gained.empty());
    }
    // The inform stays its time, then the win menu follows.
    RunSeconds(c.gives ? 2.8f : 0.8f);
    EXPECT_FALSE(Shown("winMenu"));
    RunSeconds(0.4f);
    EXPECT_TRUE(Shown("winMenu"));
    EXPECT_FALSE(Shown("textInform"));
    EXPECT_FALSE(Shown("weponReward"));
  }
}

TEST_F(GiftTest, FifthLevelRunsFrenzyThenAnEightSecondBonusThenTheSpinScreen) {
  StartLevel();
  SetInt(PlayerRecord::kLevel, 6);
  // With every weapon owned no weapon can be given, so the inform keeps its short one-second stay
  // and the timings below hold.
  OwnRange(0, 49, {});
  game()->coinReceived = 0;
  const int coins = PrefInt(PlayerRecord::kCoins);
  ui()->ShowFrenzyInform();
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(ScaleOf("frenzyInform").x, 1.0f);
  RunSeconds(0.8f);  // the frenzy inform lasts one second
  EXPECT_FLOAT_EQ(ScaleOf("frenzyInform").x, 0.0f);
  EXPECT_TRUE(Shown("timeBonus")) << "the bonus timer takes the progress bar's place";
  EXPECT_FALSE(Shown("progressGameplay"));
  EXPECT_FALSE(Shown("level"));
  EXPECT_FALSE(Shown("lifeContainer"));
  // The bonus is about 0.1 s old here and the caption rounds up, so 7.9 s left reads 8. Four
  // seconds later 3.9 s are left: the caption reads 4 and the slider stands near one half.
  EXPECT_EQ(TextOf("timeBonusText"), "8");
  RunSeconds(4.0f);
  EXPECT_EQ(TextOf("timeBonusText"), "4");
  EXPECT_NEAR(FillOf("timeBonusSlider"), 0.5f, 0.03f);
  EXPECT_TRUE(ui()->countTime);
  RunSeconds(4.1f);
  EXPECT_FALSE(ui()->countTime);
  EXPECT_FALSE(game()->isPlaying);
  EXPECT_TRUE(Shown("textInform"));
  RunSeconds(1.1f);
  const std::set<int> bonuses = {10, 20, 30, 50, 75};
  // coinReceived was set to 0 at the start, so what it holds now is the frenzy bonus alone, and it
  // must be one of the five listed amounts.
  EXPECT_TRUE(bonuses.count(game()->coinReceived)) << game()->coinReceived;
  RunSeconds(1.2f);
  EXPECT_TRUE(Shown("spinUI"));
  EXPECT_FALSE(Shown("winMenu"));
  EXPECT_GE(PrefInt(PlayerRecord::kCoins) - coins, game()->coinReceived) << "the frenzy coins are paid";
}
