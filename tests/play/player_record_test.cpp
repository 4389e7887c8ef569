// The player record after the first start of the game scene, and on later starts.
#include "play/player_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

#include "platform/store/preference_store.h"
#include "services/bridge/bridge_controller.h"
#include "tests/support/game_fixture.h"

namespace PR = PlayerRecord;

TEST(PlayerRecordKeys, NumberedKeysAppendDecimalNumbers) {
  struct Case {
    std::string key, expected;
  };
  const Case cases[] = {
      {PR::FruitKey(4, 1), "fruit41"},
      {PR::Key(PR::kLife, 0), "life0"},
      {PR::WeponStatusKey(17), "wepon_status17"},
      {PR::FruitStatusKey(9), "fruit_status9"},
      {PR::Key(PR::kDailyReward, 7), "daily_reward7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

class FreshInstall : public GameFixture {};

TEST_F(FreshInstall, SeedsTheWholeRecord) {
  EXPECT_EQ(PrefInt("level"), 1);
  EXPECT_EQ(PrefInt("coins"), 0);
  EXPECT_EQ(PrefInt("gems"), 0);
  EXPECT_EQ(PrefInt("wepon"), 0);
  EXPECT_EQ(PrefString("wepon_status0"), "owned");
  for (int i = 1; i < 50; ++i) EXPECT_EQ(PrefString(PR::WeponStatusKey(i)), "not_owned") << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(PrefString(PR::FruitStatusKey(i)), "owned") << i;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(HasPref(PR::Key("tray", i)));
    EXPECT_TRUE(HasPref(PR::Key("speed", i)));
    EXPECT_TRUE(HasPref(PR::Key("trajectory", i)));
    EXPECT_TRUE(HasPref(PR::Key("life", i)));
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(HasPref(PR::FruitKey(i, j))) << i << j;
  }
  EXPECT_TRUE(HasPref("total_fruits"));
  EXPECT_EQ(PrefInt("highscore"), 0);
  EXPECT_EQ(PrefString("sound"), "on");
  EXPECT_EQ(PrefString("vibrate"), "on");
  EXPECT_EQ(PrefString("rate"), "not");
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(HasPref(PR::Key("kind_mission", s))) << s;
  EXPECT_TRUE(HasPref("streak"));
  EXPECT_EQ(GameController::fruitOwned.get(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(game()->markLevel, 1);
}

class LaterLaunch : public GameFixture {};

TEST_F(LaterLaunch, ReadsTheRecordBackWithoutSeeding) {
  PlayerPrefs::SetInt("level", 4);
  PlayerPrefs::SetInt("coins", 77);
  PlayerPrefs::SetString("fruit_status3", "not_owned");
  PlayerPrefs::SetInt("tray0", 6);
  PlayerPrefs::Save();
  Relaunch();
  EXPECT_EQ(PrefInt("level"), 4);
  EXPECT_EQ(PrefInt("coins"), 77);
  EXPECT_EQ(PrefInt("tray0"), 6);  // the recipe is not rewritten
  EXPECT_EQ(game()->markLevel, 4);
  EXPECT_EQ(GameController::fruitOwned.get(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
}

TEST_F(LaterLaunch, ARecordOwningNoFruitStillMakesLevels) {
  for (int i = 0; i < 10; ++i) PlayerPrefs::SetString(PR::FruitStatusKey(i), "");
  PlayerPrefs::Save();
  Relaunch();
  EXPECT_EQ(GameController::fruitOwned->size(), 10u);
  EXPECT_TRUE(Logged("owns no fruit kind"));
  game()->initialization->CreateLevel(3);
  for (int j = 0; j < 3; ++j) EXPECT_LE(PrefInt(PR::FruitKey(0, j)), 9);
}

TEST_F(LaterLaunch, AWeaponOutsideTheRangeIsLoggedOncePerRun) {
  PlayerPrefs::SetInt("wepon", 64);
  PlayerPrefs::Save();
  Relaunch();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PR::SelectedWepon(), 0);
  int lines = 0;
  for (const std::string& l : LogLines()) lines += l.find("\"wepon\" is 64") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(LaterLaunch, OnlyExactValuesCountAsYes) {
  struct Case {
    const char* text;
    bool on;
  };
  for (const Case c :
       {Case{"on", true}, Case{"ON", false}, Case{"off", false}, Case{"", false}, Case{"on ", false}})
    EXPECT_EQ(PR::IsOn(c.text), c.on) << '"' << c.text << '"';
  struct Flag {
    int stored;
    bool read;
  };
  for (const Flag f : {Flag{1, true}, Flag{2, false}, Flag{0, false}, Flag{-1, false}}) {
    PlayerPrefs::SetInt("IsRewardRateGame", f.stored);
    EXPECT_EQ(PR::ReadFlag("IsRewardRateGame"), f.read) << f.stored;
    EXPECT_EQ(BridgeController::instance->IsRewardRateGame(), f.read) << f.stored;
  }
}

// A recipe entry the game could not have written (lost when the file was read with a damaged
// entry, of another type, or outside its range) would leave a stage with no lives, too few for its
// tray, or no motion; the recipe is only redrawn when the level is completed, so the player would
// be held on the level for good. The start draws a whole new recipe for the same level instead.
TEST_F(LaterLaunch, ARecipeTheGameCouldNotHaveWrittenIsDrawnAgainForTheSameLevel) {
  struct Case {
    std::string key;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"life0", [] { PlayerPrefs::DeleteKey("life0"); }},
      {"speed3", [] { PlayerPrefs::DeleteKey("speed3"); }},
      {"total_fruits", [] { PlayerPrefs::DeleteKey("total_fruits"); }},
      {"life1", [] { PlayerPrefs::SetInt("life1", INT_MIN); }},
      {"life2", [] { PlayerPrefs::SetString("life2", "x"); }},
      {"speed4", [] { PlayerPrefs::SetFloat("speed4", std::numeric_limits<float>::quiet_NaN()); }},
      {"speed0", [] { PlayerPrefs::SetInt("speed0", 7); }},
      {"tray4", [] { PlayerPrefs::SetInt("tray4", 99); }},
      {"trajectory1", [] { PlayerPrefs::SetInt("trajectory1", -1); }},
      {"fruit21", [] { PlayerPrefs::SetString("fruit21", "kiwi"); }},
      {"total_fruits", [] { PlayerPrefs::SetInt("total_fruits", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PlayerPrefs::SetInt("level", 6);
    PlayerPrefs::SetInt("coins", 40);
    c.spoil();
    PlayerPrefs::Save();
    Relaunch();
    EXPECT_TRUE(Logged("\"" + c.key + "\" is missing or outside its range"));
    EXPECT_EQ(PrefInt("level"), 6);
    EXPECT_EQ(PrefInt("coins"), 40);
    EXPECT_EQ(PR::UnsoundRecipeKey(9), "");
  }
}

// A whole recipe the game wrote is read back as it stands, whatever its values.
TEST_F(LaterLaunch, ASoundRecipeIsKept) {
  PlayerPrefs::SetInt("life3", 3);  // the fewest lives the writer gives
  PlayerPrefs::SetFloat("speed1", 15.0f);
  PlayerPrefs::Save();
  Relaunch();
  EXPECT_EQ(PrefInt("life3"), 3);
  EXPECT_EQ(PrefFloat("speed1"), 15.0f);
  EXPECT_FALSE(Logged("missing or outside its range"));
}
