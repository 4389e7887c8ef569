// The daily check-in on the real scene: the calendar across launches, claims and doubled claims.
#include <chrono>

#include "platform/ui/button.h"
#include "tests/progression/progression_fixture.h"

namespace {
// The date `days` calendar days after (or before, when negative) `d`.
Clock::Date Shift(Clock::Date d, int days) {
  using namespace std::chrono;
  // Going through sys_days turns the date into a plain day count, so adding days carries over
  // month and year ends: 1 March 2023 shifted by -1 gives 28 February 2023.
  const sys_days at =
      year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)};
  const year_month_day r{at + std::chrono::days{days}};
  // The chrono month and day convert explicitly to unsigned but not to int, hence the two casts on
  // each.
  return {static_cast<int>(r.year()), static_cast<int>(static_cast<unsigned>(r.month())),
          static_cast<int>(static_cast<unsigned>(r.day()))};
}
}  // namespace

// The tests write the check-in record into PlayerPrefs and relaunch, so the outcome comes from the
// game's own start-up code. Dates are counted from the fixture's `today`, which keeps the results
// independent of the day the tests run.
class DailyBonusTest : public ProgressionFixture {
 protected:
  // Stores a cycle that began `firstAgo` days before the fixture's date, last counted `lastAgo`
  // days before it, on streak day `streak`, then starts the game again on the fixture's date.
  void LaunchWithCycle(int streak, int firstAgo, int lastAgo, const std::string& status = "received") {
    // The whole record has to be stored before Relaunch, because the check-in is worked out during
    // that launch. A negative count puts a date in the future. The default status "received" lets
    // a test see that a newly counted day sets it back to "not_receive".
    PlayerPrefs::SetInt("streak", streak);
    PlayerPrefs::SetString("first_streak", Clock::FormatDate(Shift(today, -firstAgo)));
    PlayerPrefs::SetString("last_checkin", Clock::FormatDate(Shift(today, -lastAgo)));
    PlayerPrefs::SetString("status_dailybonus", status);
    PlayerPrefs::Save();
    Relaunch();
  }
  // The fixture's date written the way the record keeps it.
  std::string Today() const { return Clock::FormatDate(today); }
  // A failed ASSERT here leaves just this helper; the calling test carries on with its next line.
  void ClaimPlain() {
    ASSERT_TRUE(Visible("buttonClaim"));
    ASSERT_TRUE(Tap("buttonClaim"));
  }
};

TEST_F(DailyBonusTest, FreshInstallStartsACycleAndShowsThePanel) {
  EXPECT_EQ(PrefInt("streak"), 1);
  EXPECT_EQ(PrefString("last_checkin"), Today());
  EXPECT_EQ(PrefString("first_streak"), Today());
  EXPECT_EQ(PrefString("status_dailybonus"), "not_receive");
  EXPECT_TRUE(Visible("dailyBonus"));
  EXPECT_TRUE(Visible("cats0"));
  EXPECT_TRUE(ChildActive("dailyRewards0", 4)) << "day 1 carries the today marker";
  EXPECT_FALSE(ChildActive("dailyRewards1", 4));
}

TEST_F(DailyBonusTest, StreakFollowsTheDaysSinceTheCycleBegan) {
  struct Case {
    const char* what;
    int streak, firstAgo, lastAgo;
    int expectedStreak;
    bool newCycle;
  };
  // The streak rises by one for each counted check-in, however many days were missed: streak 2 in
  // a cycle begun 5 days ago becomes 3, not 6. It returns to 1 once the cycle's start is 7 or more
  // days back, or when the stored streak is already 7, as in the last row, where the start is just
  // 6 days back.
  const Case cases[] = {
      {"same day as the cycle began", 1, 0, 0, 1, false},
      {"two days in, one missed", 1, 2, 2, 2, false},
      {"day five of the cycle, days missed", 2, 5, 3, 3, false},
      {"the seventh calendar day starts over", 3, 7, 1, 1, true},
      {"long away starts over", 4, 30, 20, 1, true},
      {"the day after day 7 starts over", 7, 7, 1, 1, true},
      {"a seventh day already counted starts over", 7, 6, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LaunchWithCycle(c.streak, c.firstAgo, c.lastAgo);
    EXPECT_EQ(PrefInt("streak"), c.expectedStreak);
    // Both sides are booleans. A cycle that began today already has today's date stored, so the
    // two dates match there without a new cycle.
    EXPECT_EQ(PrefString("first_streak") == Today(), c.newCycle || c.firstAgo == 0);
    EXPECT_EQ(PrefString("last_checkin"), Today());
    // A second launch on the same date keeps the stored status, which is "received" here, so that
    // row is left out.
    if (c.lastAgo != 0) {
      EXPECT_EQ(PrefString("status_dailybonus"), "not_receive");
    }
  }
}

TEST_F(DailyBonusTest, SameDayChangesNothingAndAClaimedDayOpensTheStartMenu) {
  ClaimPlain();
  // Long enough for the panel to close after the claim. The coins are read afterwards, so they
  // include the payment and the relaunch must add nothing to it.
  RunSeconds(2.5f);
  const int coins = PrefInt("coins");
  Relaunch();
  EXPECT_EQ(PrefInt("streak"), 1);
  EXPECT_EQ(PrefString("status_dailybonus"), "received");
  EXPECT_EQ(PrefInt("coins"), coins);
  EXPECT_FALSE(Visible("dailyBonus"));
  EXPECT_TRUE(Visible("startMenu"));
}

TEST_F(DailyBonusTest, ClockGoingBackKeepsTheStreakButRestartsTheGiftLadder) {
  LaunchWithCycle(3, 2, -1, "not_receive");  // the last check-in is tomorrow
  const std::string tomorrow = PrefString("last_checkin");
  // The helper has already launched once with the future date, so the landmark is set afterwards
  // and its return to 0 has to come from the second launch.
  PlayerPrefs::SetInt("landmark", 2);
  PlayerPrefs::Save();
  Relaunch();
  EXPECT_EQ(PrefInt("streak"), 3);
  EXPECT_EQ(PrefString("last_checkin"), tomorrow);
  EXPECT_EQ(PrefInt("landmark"), 0);
}

TEST_F(DailyBonusTest, ALaterDayDrawsNewMissions) {
  SetMission(0, 0, 10, 15, 25, "received");
  SetMission(1, 1, 3, 3, 50, "received");
  SetMission(2, 2, 2, 2, 25, "received");
  // The last check-in was yesterday, so this launch counts a new day. The missions were stored as
  // received, so progress 0 and "not_receive" show that they were replaced.
  LaunchWithCycle(1, 1, 1);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(Progress(slot), 0);
    EXPECT_EQ(PrefString(PlayerRecord::Key(PlayerRecord::kStatusMission, slot)), "not_receive");
  }
}

TEST_F(DailyBonusTest, UnreadableRecordStartsAFreshCycle) {
  struct Case {
    const char* what;
    int streak;
    const char* last;
    const char* first;
  };
  const Case cases[] = {
      {"streak zero", 0, nullptr, nullptr},       {"streak past seven", 12, nullptr, nullptr},
      {"iso date", 3, "2026-03-12", nullptr},     {"garbage date", 3, "yesterday", nullptr},
      {"garbage first date", 3, nullptr, "soon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::SetInt("streak", c.streak);
    // A null in the table stands for a valid date, so each row spoils one value. With streak 3 and
    // both default dates the launch would go on to day 4; a result of 1 therefore comes from the
    // spoiled value.
    PlayerPrefs::SetString("last_checkin", c.last ? c.last : Clock::FormatDate(Shift(today, -1)));
    PlayerPrefs::SetString("first_streak", c.first ? c.first : Clock::FormatDate(Shift(today, -2)));
    PlayerPrefs::SetString("status_dailybonus", "received");
    PlayerPrefs::Save();
    Relaunch();
    EXPECT_EQ(PrefInt("streak"), 1);
    EXPECT_EQ(PrefString("first_streak"), Today());
    EXPECT_EQ(PrefString("status_dailybonus"), "not_receive");
    EXPECT_TRUE(Visible("dailyBonus"));
  }
  EXPECT_TRUE(Logged("starting a fresh check-in cycle"));
}

TEST_F(DailyBonusTest, PlainClaimPaysTheDaysCoins) {
  // Indexed by day minus one. Days 5 and 7 are weapon days, so their zeros are placeholders and
  // the loop skips them.
  const int kCoins[7] = {50, 100, 150, 300, 0, 750, 0};
  for (int day : {1, 2, 3, 4, 6}) {
    SCOPED_TRACE(day);
    // Storing the day before makes the launch advance to `day`. For day 1 this stores streak 0,
    // which counts as unreadable and starts a fresh cycle at 1.
    LaunchWithCycle(day - 1, day - 1, 1);
    ASSERT_EQ(PrefInt("streak"), day);
    const int before = PrefInt("coins");
    ClaimPlain();
    EXPECT_EQ(PrefInt("coins"), before + kCoins[day - 1]);
    EXPECT_EQ(PrefString("status_dailybonus"), "received");
    EXPECT_EQ(TextOf("coinAmountClaimed"), std::to_string(kCoins[day - 1]));
  }
}

TEST_F(DailyBonusTest, DayFiveOffersAnUnownedWeaponAndPaysIt) {
  // With two weapons left unowned, the offer has to be one of them, whichever way the draw falls.
  OwnAllBut({12, 30});
  LaunchWithCycle(4, 4, 1, "received");
  const int offered = PrefInt("daily_reward5");
  ASSERT_TRUE(offered == 12 || offered == 30) << offered;
  EXPECT_TRUE(ChildActive("dailyRewards4", 0));
  const int coins = PrefInt("coins");
  ClaimPlain();
  EXPECT_TRUE(Owned(offered));
  EXPECT_EQ(PrefInt("coins"), coins);
  EXPECT_TRUE(Visible("weponClaimed1"));
  EXPECT_FALSE(Visible("weponClaimed2"));
}

TEST_F(DailyBonusTest, DayFiveWithEveryWeaponOwnedPaysCoins) {
  OwnAllBut({});
  LaunchWithCycle(4, 4, 1);
  EXPECT_EQ(PrefInt("daily_reward5"), 0);
  GameObject* face = ChildOf("dailyRewards4", 0);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->transform()->GetChild(1)->gameObject()->activeSelf()) << "coin face";
  EXPECT_FALSE(face->transform()->GetChild(2)->gameObject()->activeSelf()) << "weapon face";
  const int coins = PrefInt("coins");
  // Calling the claim directly leaves out the video button. Each of the two missing weapons is
  // replaced by 500 coins, which makes 1000.
  daily()->ClaimDoubleReward();
  EXPECT_EQ(PrefInt("coins"), coins + 1000);
}

TEST_F(DailyBonusTest, DayFiveIsDrawnAgainUntilClaimed) {
  OwnAllBut({3, 4, 5});
  LaunchWithCycle(4, 4, 1);
  // An owned weapon left in the key must never be offered again on a later showing.
  PlayerPrefs::SetInt("daily_reward5", 0);
  PlayerPrefs::Save();
  // The date is unchanged, so the streak stays on day 5, and the unclaimed day gets a new offer in
  // place of the 0.
  Relaunch();
  const int offered = PrefInt("daily_reward5");
  EXPECT_TRUE(offered >= 3 && offered <= 5) << offered;
}

TEST_F(DailyBonusTest, DoubledRewardsFollowTheTable) {
  struct Case {
    const char* what;
    int day;
    std::vector<int> unowned;
    int coins;
    int weaponsGained;
  };
  // On day 5 each weapon that can't be given becomes 500 coins. Day 7 pays 2000 coins doubled,
  // plus 1500 for each missing weapon: one weapon left gives 2000 + 1500 = 3500, none left gives
  // 2000 + 3000 = 5000.
  const std::vector<Case> cases = {
      {"day one doubled", 1, {5, 6}, 100, 0},
      {"day four doubled", 4, {5, 6}, 600, 0},
      {"day five: two weapons", 5, {5, 6, 7}, 0, 2},
      {"day five: the last weapon and coins", 5, {8}, 500, 1},
      {"day seven: two weapons and coins", 7, {5, 6, 7}, 2000, 2},
      {"day seven: the last weapon", 7, {9}, 3500, 1},
      {"day seven with nothing left", 7, {}, 5000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ownership carries over from the previous row, so everything is marked owned again before
    // this row's weapons are taken away.
    OwnAllBut({});
    for (int w : c.unowned) PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(w), "not_owned");
    PlayerPrefs::Save();
    LaunchWithCycle(c.day - 1, c.day - 1, 1);
    ASSERT_EQ(PrefInt("streak"), c.day);
    const int coins = PrefInt("coins");
    daily()->ClaimDoubleReward();
    EXPECT_EQ(PrefInt("coins"), coins + c.coins);
    int gained = 0;
    for (int w : c.unowned) gained += Owned(w) ? 1 : 0;
    EXPECT_EQ(gained, c.weaponsGained);
    EXPECT_EQ(PrefString("status_dailybonus"), "received");
  }
}

TEST_F(DailyBonusTest, AfterTheClaimTheVideoButtonIsOffAndThePanelClosesTwoSecondsLater) {
  ClaimPlain();
  auto* watch = Object("buttonWatchAds")->GetComponent<Button>();
  EXPECT_FALSE(watch->interactable);
  EXPECT_TRUE(Visible("buttonClaimed"));
  EXPECT_FALSE(Visible("buttonClaim"));
  EXPECT_TRUE(ChildActive("dailyRewards0", 2)) << "claimed mark";
  EXPECT_TRUE(Visible("inform"));
  EXPECT_TRUE(Visible("cats4"));
  // The two waits bracket the two-second delay: the panel is still open at 1.9 s and gone at 2.1
  // s.
  RunSeconds(1.9f);
  EXPECT_TRUE(Visible("dailyBonus"));
  RunSeconds(0.2f);
  EXPECT_FALSE(Visible("dailyBonus"));
  EXPECT_FALSE(Visible("inform"));
  EXPECT_TRUE(Visible("startMenu"));
}

TEST_F(DailyBonusTest, EarlierDaysShowTheClaimedMark) {
  LaunchWithCycle(3, 3, 1);
  ASSERT_EQ(PrefInt("streak"), 4);
  // Cells count from 0 and days from 1, so on day 4 cells 0 to 2 are the earlier days and cell 3
  // carries the today marker.
  for (int cell = 0; cell < 3; ++cell) {
    EXPECT_TRUE(ChildActive("dailyRewards" + std::to_string(cell), 2));
    EXPECT_FALSE(ChildActive("dailyRewards" + std::to_string(cell), 3));
  }
  EXPECT_TRUE(ChildActive("dailyRewards3", 4));
  EXPECT_FALSE(ChildActive("dailyRewards4", 2));
}

TEST_F(DailyBonusTest, ANewCycleClearsTheOfferedWeaponsAndTheMarks) {
  PlayerPrefs::SetInt("daily_reward5", 12);
  PlayerPrefs::SetInt("daily_reward7", 20);
  // Streak 7 with a start 7 days back forces a new cycle, which must drop the offers stored just
  // above.
  LaunchWithCycle(7, 7, 1);
  ASSERT_EQ(PrefInt("streak"), 1);
  EXPECT_EQ(PrefInt("daily_reward5"), 0);
  EXPECT_EQ(PrefInt("daily_reward7"), 0);
  for (int cell = 0; cell < 7; ++cell) {
    SCOPED_TRACE(cell);
    EXPECT_FALSE(ChildActive("dailyRewards" + std::to_string(cell), 2));
    EXPECT_TRUE(ChildActive("dailyRewards" + std::to_string(cell), 3));
  }
  // Before their day, the weapon days show the mystery face.
  GameObject* weponFace = ChildOf("dailyRewards6", 0)->transform()->GetChild(2)->gameObject();
  EXPECT_TRUE(weponFace->activeSelf());
}

TEST_F(DailyBonusTest, OfferedWeaponOutsideTheTableIsPaidAsCoins) {
  LaunchWithCycle(4, 4, 1);
  ASSERT_EQ(PrefInt("streak"), 5);
  // The bad offer is stored after the launch and claimed without another one, since a relaunch
  // would draw a new offer over it. Index 61 lies beyond the 50 weapon slots, so the day pays its
  // 500 coins instead.
  PlayerPrefs::SetInt("daily_reward5", 61);
  PlayerPrefs::Save();
  const int coins = PrefInt("coins");
  daily()->ClaimDailyBonus();
  EXPECT_EQ(PrefInt("coins"), coins + 500);
  // The refused index must not leave an ownership key behind in the store.
  EXPECT_FALSE(HasPref("wepon_status61"));
  EXPECT_TRUE(Logged("is not a weapon"));
}
