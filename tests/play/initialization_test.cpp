// Level recipes and the stage show on the real game scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "platform/core/random.h"
#include "play/spin_patterns.h"
#include "tests/play/stage_fixture.h"

namespace PR = PlayerRecord;

TEST(InitializationLives, FollowTheLevelBands) {
  struct Case {
    int level, slots, lives;
  };
  const Case cases[] = {
      {1, 8, 11}, {5, 9, 12},  {10, 3, 6},  {11, 3, 5},  {11, 9, 11}, {20, 5, 7},
      {21, 3, 5}, {35, 9, 10}, {36, 3, 4},  {50, 9, 9},  {51, 3, 4},  {60, 3, 4},
      {75, 9, 8}, {76, 5, 4},  {100, 9, 7}, {101, 3, 3}, {101, 9, 7}, {500, 4, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Initialization::LivesFor(c.level, c.slots), c.lives) << c.level << "/" << c.slots;
}

class InitializationTest : public StageFixture {};

TEST_F(InitializationTest, RecipesStayInTheirRanges) {
  std::set<int> patternsSeen;
  for (int level : {1, 3, 5, 6, 12, 60, 120}) {
    for (int round = 0; round < 40; ++round) {
      init()->CreateLevel(level);
      int total = 0;
      for (int i = 0; i < 5; ++i) {
        const int tray = PrefInt(PR::Key("tray", i), -1);
        const int pattern = PrefInt(PR::Key("trajectory", i), -1);
        const float speed = PrefFloat(PR::Key("speed", i), -1);
        ASSERT_GE(tray, 0);
        ASSERT_LE(tray, 8);
        ASSERT_GE(pattern, 0);
        ASSERT_LT(pattern, kPatternCount);
        EXPECT_EQ(speed, std::floor(speed));
        EXPECT_GE(speed, kSpinPatterns[pattern].minSpeed) << "pattern " << pattern;
        EXPECT_LE(speed, kSpinPatterns[pattern].maxSpeed) << "pattern " << pattern;
        if (i == 0 || (level <= 5 && i < 4)) {
          EXPECT_EQ(pattern, kSteadyPattern) << "level " << level << " stage " << i;
        }
        if (level > 5 && i > 0) patternsSeen.insert(pattern);
        for (int j = 0; j < 3; ++j) {
          EXPECT_GE(PrefInt(PR::FruitKey(i, j), -1), 0);
          EXPECT_LE(PrefInt(PR::FruitKey(i, j), -1), 9);
        }
        const int slots = init()->amount[tray];
        EXPECT_EQ(PrefInt(PR::Key("life", i)), Initialization::LivesFor(level, slots));
        total += slots;
      }
      EXPECT_EQ(PrefInt("total_fruits"), total);
      EXPECT_GE(total, 15);
      EXPECT_LE(total, 45);
    }
  }
  // Every pattern of the table is drawn somewhere.
  EXPECT_EQ(patternsSeen.size(), static_cast<size_t>(kPatternCount));
}

TEST_F(InitializationTest, EachTrayComesTimeWaitAfterTheStartAndCarriesItsRecipe) {
  SetStage(0, {.tray = 2, .pattern = 0, .speed = 5, .lives = 7, .fruit = {3, 7, 1}});
  game()->StartGame();
  int frames = 0;
  while (!CurrentTray() && frames < 200) {
    RunFrames(1);
    ++frames;
  }
  // The show starts in the first frame and waits timeWait (1 s = 60 frames) from there.
  EXPECT_EQ(frames, 61);
  EXPECT_TRUE(game()->isPlaying);
  EXPECT_EQ(game()->life, 7);
  EXPECT_EQ(game()->currentPlay, 0);
  EXPECT_EQ(init()->current, 1);
  EXPECT_EQ(CurrentTray()->name, "Tray2");
  EXPECT_EQ(FruitCount(), 9);
}

TEST_F(InitializationTest, ClearingTraysPaysOnceEachAndTheFifthCompletesTheLevel) {
  SetAllStages({.tray = 5, .lives = 3});
  PlayerPrefs::SetInt("level", 2);
  ASSERT_TRUE(StartLevelNow());
  for (int stage = 0; stage < 5; ++stage) {
    ASSERT_EQ(game()->currentPlay, stage);
    const int coins = PrefInt("coins");
    const int received = game()->coinReceived;
    for (GameObject* f : Fruit()) Destroy(f);
    RunFrames(2);  // gone at the end of the first, paid in the second
    const int paid = PrefInt("coins") - coins;
    EXPECT_GE(paid, 2);
    EXPECT_LE(paid, 15);
    EXPECT_EQ(game()->coinReceived - received, paid);
    if (stage < 4) {
      EXPECT_FALSE(game()->isPlaying);
      RunFrames(30);
      EXPECT_EQ(PrefInt("coins") - coins, paid) << "paid twice";
      EXPECT_EQ(PrefInt("level"), 2);
      ASSERT_TRUE(WaitForStage());
    }
  }
  // No wait after the fifth tray: the level is complete in the frame its coins are paid.
  EXPECT_EQ(PrefInt("level"), 3);
  EXPECT_EQ(game()->life, 1000);
}

// The stage is cleared once no fruit is left in play, whichever way each fruit went: the check
// after every frame must not keep counting a fruit that was deactivated, retagged or moved off.
TEST_F(InitializationTest, ATrayIsClearedHoweverItsFruitLeavePlay) {
  struct Way {
    const char* name;
    void (*remove)(GameObject*);
  };
  const Way ways[] = {
      {"destroyed", [](GameObject* f) { Destroy(f); }},
      {"deactivated", [](GameObject* f) { f->SetActive(false); }},
      {"slot deactivated", [](GameObject* f) { f->transform()->Parent()->gameObject()->SetActive(false); }},
      {"retagged", [](GameObject* f) { f->tag = "Untagged"; }},
  };
  SetAllStages({.tray = 5, .lives = 3});
  ASSERT_TRUE(StartLevelNow());
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const int stage = game()->currentPlay;
    std::vector<GameObject*> fruit = Fruit();
    ASSERT_GE(fruit.size(), 2u);
    for (size_t i = 0; i + 1 < fruit.size(); ++i) way.remove(fruit[i]);
    RunFrames(3);
    EXPECT_TRUE(game()->isPlaying) << "cleared with a fruit still on the tray";
    EXPECT_EQ(game()->currentPlay, stage);
    way.remove(fruit.back());
    RunFrames(2);
    EXPECT_FALSE(game()->isPlaying) << "the tray was not cleared";
    ASSERT_TRUE(WaitForStage());
  }
}

TEST_F(InitializationTest, ALevelPlayedAgainHasTheSameStages) {
  PlayerPrefs::SetInt("level", 12);
  init()->CreateLevel(12);
  auto firstStage = [this] {
    EXPECT_TRUE(StartLevelNow());
    std::vector<std::string> names{CurrentTray()->name, std::to_string(game()->life)};
    Transform* slots = CurrentTray()->transform()->Find("Slots");
    for (int k = 0; slots && k < slots->ChildCount(); ++k)
      names.push_back(slots->GetChild(k)->GetChild(0)->gameObject()->name);
    return names;
  };
  const auto before = firstStage();
  Relaunch();
  Random::Seed(999);  // other draws must not matter: the stages come from the record
  EXPECT_EQ(firstStage(), before);
}

TEST_F(InitializationTest, LeavingDuringTheWaitPlacesNoTray) {
  game()->StartGame();
  RunFrames(30);
  game()->ResetGameplay();
  RunFrames(90);
  EXPECT_EQ(CurrentTray(), nullptr);
  EXPECT_FALSE(game()->isPlaying);
  // A new start places exactly one tray.
  ASSERT_TRUE(StartLevelNow());
  EXPECT_EQ(game()->tray->transform()->ChildCount(), 1);
}

TEST_F(InitializationTest, StoredValuesOutsideTheTablesFallBackToTheNearest) {
  SetStage(0, {.tray = 42, .fruit = {77, -3, 2}});
  ASSERT_TRUE(StartLevelNow());
  EXPECT_EQ(CurrentTray()->name, "Tray8");
  Transform* slots = CurrentTray()->transform()->Find("Slots");
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->GetChild(0)->GetChild(0)->gameObject()->name, "Fruit9");
  EXPECT_EQ(slots->GetChild(1)->GetChild(0)->gameObject()->name, "Fruit0");
  EXPECT_TRUE(Logged("Stored \"tray0\" is 42"));
  EXPECT_TRUE(Logged("Stored \"fruit00\" is 77"));
  EXPECT_TRUE(Logged("Stored \"fruit01\" is -3"));
}

// Stored speeds that are not numbers or far out of range once aborted the physics engine at every
// level start; lives far out of range overflowed the count of throws.
TEST_F(InitializationTest, EveryStoredRecipeValueIsKeptInItsRangeAndLoggedOnce) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float speed;
    int pattern, lives;
    float speedUsed;
    int patternUsed, livesUsed;
  };
  constexpr float lo = kMinStageSpeed, hi = kMaxStageSpeed;
  constexpr int last = kPatternCount - 1;
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 0, 5, lo, 0, 5},
      {inf, 1, INT32_MIN, hi, 1, 3},
      {-inf, 0, INT32_MAX, lo, 0, 12},
      {-3.4e38f, last + 4, 0, lo, last, 3},
      {1e9f, -7, -1, hi, 0, 3},
      {7, 3, 9, 7, 3, 9},  // in range: used as stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + " pattern " + std::to_string(c.pattern) + " lives " +
                 std::to_string(c.lives));
    game()->ResetGameplay();
    RunFrames(2);
    PlayerRecord::ResetRangeLog();
    const size_t from = LogLines().size();
    auto LoggedCount = [&](const std::string& fragment) {
      int n = 0;
      for (size_t i = from; i < LogLines().size(); ++i)
        n += LogLines()[i].find(fragment) != std::string::npos;
      return n;
    };
    SetAllStages({.tray = 0, .pattern = c.pattern, .speed = c.speed, .lives = c.lives});
    ASSERT_TRUE(StartLevelNow());
    auto* spin = CurrentTray()->GetComponent<TrajectoryCreation>();
    RunFrames(30);  // the tray turns, the physics steps
    EXPECT_TRUE(std::isfinite(CurrentTray()->transform()->LocalRotation()));
    EXPECT_LE(std::fabs(spin->speed), kMaxStageSpeed);
    // The pattern read is the one playing, with the speed read as its limit.
    EXPECT_EQ(spin->pattern, c.patternUsed);
    EXPECT_FLOAT_EQ(spin->*kSpinPatterns[c.patternUsed].limit, c.speedUsed);
    EXPECT_EQ(game()->life, c.livesUsed);
    const bool speedBad = !(c.speed == c.speedUsed), patternBad = c.pattern != c.patternUsed,
               livesBad = c.lives != c.livesUsed;
    EXPECT_EQ(LoggedCount("Stored \"speed0\""), speedBad ? 1 : 0);
    EXPECT_EQ(LoggedCount("Stored \"trajectory0\""), patternBad ? 1 : 0);
    EXPECT_EQ(LoggedCount("Stored \"life0\""), livesBad ? 1 : 0);
    game()->Play();  // a throw counts a life down without passing the floor
    EXPECT_EQ(game()->life, c.livesUsed - 1);
  }
}

TEST_F(InitializationTest, TheBonusStageLaunchesFruitThenGoes) {
  init()->CreateBonusScene();
  EXPECT_TRUE(game()->isPlaying);
  ASSERT_NE(GameObject::Find("FruitGuns"), nullptr);  // the active copy, not the template
  // Nothing before half a second; every launcher has fired by 1.5 s.
  RunSeconds(0.45f);
  EXPECT_EQ(FruitCount(), 0);
  RunSeconds(1.1f);
  EXPECT_GE(FruitCount(), 3);
  RunSeconds(7.0f);
  EXPECT_EQ(GameObject::Find("FruitGuns"), nullptr);
}
