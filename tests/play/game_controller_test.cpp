// The level in progress: throws, lives, scoring and combo, losing and the single continue,
// coin payments and level completion, on the real game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/device/device.h"
#include "platform/ui/text.h"
#include "play/mover.h"
#include "play/wepon_animation.h"
#include "screens/ui_manager.h"
#include "tests/play/stage_fixture.h"

class GameControllerTest : public StageFixture {
 protected:
  // A level whose every stage is the 4-slot tray held still (a spinning blade can pass clear of
  // four fruit, not of eight).
  void SetUp() override {
    StageFixture::SetUp();
    SetAllStages({.tray = 7, .pattern = 0, .speed = 4, .lives = 5});
  }
  UIManager* ui() const { return game()->uiManager; }
};

TEST_F(GameControllerTest, ThrowsAreRefusedUntilTheFirstStageIsLive) {
  game()->StartGame();
  game()->Play();
  EXPECT_FALSE(game()->SelectedMover()->isActive);
  ASSERT_TRUE(WaitForStage());
  const int lives = game()->life;
  game()->Play();
  EXPECT_TRUE(game()->SelectedMover()->isActive);
  EXPECT_EQ(game()->life, lives - 1);
  EXPECT_FALSE(game()->canThrow);
}

TEST_F(GameControllerTest, AMissCostsALifeAndASecondTapInFlightDoesNothing) {
  ASSERT_TRUE(StartLevelNow());
  HoldClear();
  const int lives = game()->life;
  const int fruit = FruitCount();
  game()->Play();
  RunFrames(2);
  game()->Play();  // the weapon is still in the air
  EXPECT_EQ(game()->life, lives - 1);
  RunUntil([this] { return !game()->SelectedMover()->isActive; }, 2.0f);
  // Back within the field but not yet ready: the 0.08 s rest still refuses a throw.
  game()->Play();
  EXPECT_EQ(game()->life, lives - 1);
  ASSERT_TRUE(RunUntil([this] { return game()->canThrow; }, 1.0f));
  EXPECT_EQ(FruitCount(), fruit);
  EXPECT_EQ(game()->currentPoint, 0);
  EXPECT_TRUE(game()->isPlaying);
}

TEST_F(GameControllerTest, AThrowThroughTwoFruitScoresThreeTimesTheLevel) {
  PlayerPrefs::SetInt("level", 3);
  ASSERT_TRUE(StartLevelNow());
  HoldOnPath();  // the 8-slot tray has a fruit at the bottom and one at the top of the line
  const int before = FruitCount();
  Throw();
  EXPECT_EQ(FruitCount(), before - 2);
  EXPECT_EQ(game()->fruitsDestroyed, 2);
  EXPECT_EQ(game()->currentPoint, 3 + 6);
  EXPECT_FALSE(game()->isCombo);  // the flight is over
  EXPECT_EQ(game()->bonusPoint, 0);
}

TEST_F(GameControllerTest, ComboCaptionsFollowEachFurtherCut) {
  ASSERT_TRUE(StartLevelNow());
  game()->curLevel = 7;
  game()->Score();
  EXPECT_EQ(game()->currentPoint, 7);
  const std::string caption = "textScore" + std::to_string(ui()->curTextOrder);
  EXPECT_EQ(TextOf(caption), "+ 7");
  game()->Score();
  EXPECT_EQ(game()->currentPoint, 21);
  EXPECT_EQ(TextOf(caption), "+ 21");  // the same caption now shows the flight's total
  EXPECT_EQ(ui()->textCombo->text, "X2");
  game()->Score();
  EXPECT_EQ(game()->currentPoint, 21);  // a third fruit raises the combo, not the score
  EXPECT_EQ(ui()->textCombo->text, "X3");
  EXPECT_EQ(game()->bonusPoint, 2);
  EXPECT_EQ(game()->fruitsDestroyed, 3);
}

TEST_F(GameControllerTest, LastLifeMissLosesTheStageAndHidesTheWeapon) {
  SetStage(0, {.tray = 7, .lives = 3});
  ASSERT_TRUE(StartLevelNow());
  game()->life = 1;  // the stage's last throw
  HoldClear();
  game()->Play();
  ASSERT_TRUE(RunUntil([this] { return !game()->isPlaying; }, 2.0f));
  EXPECT_EQ(game()->life, 0);
  EXPECT_FALSE(game()->SelectedWeponObject()->activeSelf());
  EXPECT_TRUE(Visible("textFailed"));
  EXPECT_GT(FruitCount(), 0);  // the tray stays with its fruit
}

TEST_F(GameControllerTest, TheLastLifeThatCutsTheLastFruitClearsTheStage) {
  SetStage(0, {.tray = 5, .lives = 3});  // three slots
  ASSERT_TRUE(StartLevelNow());
  game()->life = 1;  // the stage's last throw
  HoldOnPath();
  // Leave only the fruit on the line.
  for (GameObject* f : Fruit())
    if (std::fabs(f->transform()->Position().x) > 0.1f) Destroy(f);
  RunFrames(1);
  ASSERT_EQ(FruitCount(), 1);
  game()->Play();
  ASSERT_TRUE(RunUntil([this] { return game()->canThrow; }, 3.0f));
  EXPECT_EQ(game()->life, 0);
  EXPECT_FALSE(Visible("textFailed"));
  EXPECT_TRUE(game()->SelectedWeponObject()->activeSelf());
  ASSERT_TRUE(WaitForStage());
  EXPECT_EQ(game()->currentPlay, 1);  // the next stage came
}

TEST_F(GameControllerTest, OneContinuePerLevelByCoins) {
  SetAllStages({.tray = 7, .lives = 3});
  PlayerPrefs::SetInt("coins", 99);
  ASSERT_TRUE(StartLevelNow());
  game()->life = 1;  // the stage's last throw
  HoldClear();
  game()->Play();
  ASSERT_TRUE(RunUntil([this] { return !game()->isPlaying; }, 2.0f));

  game()->ContinueGameByCoin(100);  // one coin short: nothing at all
  EXPECT_FALSE(game()->isPlaying);
  EXPECT_TRUE(game()->canContinue);
  EXPECT_EQ(PrefInt("coins"), 99);

  PlayerPrefs::SetInt("coins", 100);
  game()->ContinueGameByCoin(100);
  EXPECT_EQ(PrefInt("coins"), 0);
  EXPECT_TRUE(game()->isPlaying);
  EXPECT_FALSE(game()->canContinue);
  EXPECT_EQ(game()->life, 3);  // the stage's full lives again
  EXPECT_TRUE(game()->SelectedWeponObject()->activeSelf());

  ASSERT_TRUE(RunUntil([this] { return game()->canThrow; }, 1.0f));
  game()->life = 1;
  HoldClear();
  game()->Play();
  ASSERT_TRUE(RunUntil([this] { return !game()->isPlaying; }, 2.0f));
  // The second loss of the level goes past the countdown straight to the lose menu.
  ASSERT_TRUE(RunUntil([this] { return Visible("btnMenu"); }, 4.0f));
  EXPECT_FALSE(Visible("btnSkip"));
  EXPECT_EQ(game()->currentPoint, 0);  // the lose menu resets the score
}

TEST_F(GameControllerTest, AVideoThatIsNotWatchedDoesNotContinue) {
  SetStage(0, {.tray = 7, .lives = 3});
  ASSERT_TRUE(StartLevelNow());
  game()->life = 1;  // the stage's last throw
  HoldClear();
  game()->Play();
  ASSERT_TRUE(RunUntil([this] { return !game()->isPlaying; }, 2.0f));
  game()->WatchVideoToContinue();  // no network has a video before configuration
  RunFrames(5);
  EXPECT_FALSE(game()->isPlaying);
  EXPECT_TRUE(game()->canContinue);
}

TEST_F(GameControllerTest, EveryFifthLevelLeadsToTheBonusStage) {
  struct Case {
    int completed;
    bool bonus;
  };
  for (const Case c :
       {Case{4, false}, Case{5, true}, Case{6, false}, Case{10, true}, Case{15, true}, Case{20, true}}) {
    PlayerPrefs::SetInt("level", c.completed);
    ui()->countTime = false;
    ui()->frenzyInform->SetLocalScale({0, 0});
    game()->canContinue = false;
    game()->NextLevel();
    EXPECT_EQ(PrefInt("level"), c.completed + 1);
    EXPECT_EQ(game()->life, 1000);
    EXPECT_TRUE(game()->canContinue);
    EXPECT_EQ(ui()->countTime, c.bonus) << "completed level " << c.completed;
    RunFrames(1);
  }
}

TEST_F(GameControllerTest, TheBonusStageLeavesTheLifeIconsAlone) {
  ASSERT_TRUE(StartLevelNow());
  game()->NextLevel();
  game()->initialization->CreateBonusScene();
  game()->canThrow = true;
  const int icons = static_cast<int>(ui()->lifes.size());
  std::vector<bool> shown;
  for (GameObject* l : ui()->lifes) shown.push_back(l->activeSelf());
  game()->Play();
  EXPECT_EQ(game()->life, 999);
  for (int i = 0; i < icons; ++i) EXPECT_EQ(ui()->lifes[i]->activeSelf(), shown[i]) << i;
}

TEST_F(GameControllerTest, CoinPaymentsAreSavedAndNeverWrapOrGoNegative) {
  const int before = PrefInt("coins") + 25;
  game()->ReceiveCoin(25, 0.0f);
  EXPECT_EQ(PrefInt("coins"), before);
  game()->ReceiveCoin(-10, 0.0f);
  EXPECT_EQ(PrefInt("coins"), before);
  PlayerPrefs::SetInt("coins", INT_MAX - 5);
  game()->ReceiveCoin(100, 0.0f);
  EXPECT_EQ(PrefInt("coins"), INT_MAX);
  Relaunch();
  EXPECT_EQ(PrefInt("coins"), INT_MAX);
}

// A record edited by hand may hold any int as its level: scoring and the next level stay within
// the int range, and a level below 1 plays as level 1.
TEST_F(GameControllerTest, AStoredLevelAtEitherEndOfTheRangeScoresAndAdvancesSafely) {
  struct Case {
    int stored;
    int played;
    int next;
  };
  for (const Case c : {Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MAX - 1, INT_MAX - 1, INT_MAX},
                       Case{INT_MIN, 1, 2}, Case{0, 1, 2}, Case{-7, 1, 2}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("level", c.stored);
    game()->ResetPoint();
    game()->StartGame();
    EXPECT_EQ(game()->curLevel, c.played);
    game()->Score();
    game()->Score();  // a combo: three times the level more
    game()->Score();
    EXPECT_EQ(game()->currentPoint, std::min<int64_t>(3LL * c.played, INT_MAX));
    ui()->countTime = false;
    game()->NextLevel();
    EXPECT_EQ(PrefInt("level"), c.next);
    ui()->ShowWinMenu();
    RunFrames(1);
    game()->ResetGameplay();
  }
}

TEST_F(GameControllerTest, ScoreSurvivesCompletedLevels) {
  ASSERT_TRUE(StartLevelNow());
  game()->Score();
  const int points = game()->currentPoint;
  ASSERT_GT(points, 0);
  game()->NextLevel();
  game()->StartGame();
  EXPECT_EQ(game()->currentPoint, points);
  game()->ResetPoint();
  EXPECT_EQ(game()->currentPoint, 0);
}

TEST_F(GameControllerTest, ResettingTheFieldMidFlightKeepsTheWeaponFromTakingOffLater) {
  ASSERT_TRUE(StartLevelNow());
  HoldClear();
  game()->Play();
  RunFrames(3);
  game()->ResetGameplay();
  EXPECT_FALSE(game()->SelectedMover()->isActive);
  game()->StartGame();
  RunFrames(5);
  EXPECT_FALSE(game()->SelectedMover()->isActive);
  EXPECT_NEAR(game()->SelectedWeponObject()->transform()->LocalPosition().y,
              game()->SelectedWeponAnimation()->original, 1e-4f);
}

TEST_F(GameControllerTest, DeleteAllDataReseedsAtTheNextLaunch) {
  PlayerPrefs::SetInt("level", 9);
  PlayerPrefs::Save();
  game()->DeleteAllData();
  EXPECT_FALSE(HasPref("level"));
  Relaunch();
  EXPECT_EQ(PrefInt("level"), 1);
  EXPECT_EQ(PrefString("wepon_status0"), "owned");
}
