// The player record after the first start of the game scene, and on later starts.
#include <gtest/gtest.h>

#include "play/player_record.h"
#include "tests/support/game_fixture.h"

namespace PR = PlayerRecord;

TEST(PlayerRecordKeys, NumberedKeysAppendDecimalNumbers) {
  struct Case {
    std::string key, expected;
  };
  const Case cases[] = {
      {PR::FruitKey(4, 1), "fruit41"},       {PR::Key(PR::kLife, 0), "life0"},
      {PR::WeponStatusKey(17), "wepon_status17"}, {PR::FruitStatusKey(9), "fruit_status9"},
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
  EXPECT_EQ(GameController::fruitOwned, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(game()->markLevel, 1);
}
