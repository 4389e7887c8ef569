// Missions on the real scene: drawing a set, progress per kind, the panel, claims and the badge.
#include <climits>
#include <set>

#include "platform/sdk/demo_ads.h"
#include "platform/ui/rect_transform.h"
#include "progression/collecting_animation.h"
#include "tests/progression/progression_fixture.h"

// Checks missions by writing slots straight into the stored preferences, driving the mission
// component by call or by tap, and reading back preferences, visible objects and label texts. A
// slot is numbered 0 to 2 and carries a kind, a target, a progress, a reward and a status. Where a
// test needs particular rows in the panel, it calls SetMission first and OpenPanel after, because
// the setter only writes the record and redraws nothing. Tests that care only about counting or
// drawing skip the panel and call CheckMission or CreateMissions directly.
class MissionTest : public ProgressionFixture {
 protected:
  // Opens the missions panel from the start menu after the daily panel has been dealt with.
  void OpenPanel() {
    ui()->ShowStartMenu();
    RunFrames(1);
    // A failed ASSERT inside a helper leaves only the helper; gtest records the failure and the
    // calling test's body goes on.
    ASSERT_TRUE(Tap("buttonMissions"));
    // Gives the rows time to slide in, so that later checks and taps meet the panel at rest.
    RunSeconds(0.5f);
    ASSERT_TRUE(Visible("mission"));
  }
};

TEST_F(MissionTest, FreshSetHoldsThreeKindsWithTargetAndRewardFromOneColumn) {
  const MissionManager& m = *missions();
  std::set<int> kindsSeen;
  std::set<int> columnsSeen;
  // The checks inside the loop must hold for each set. Those after it need many draws, since one
  // set shows just three of the six kinds.
  for (int draw = 0; draw < 150; ++draw) {
    missions()->CreateMissions();
    std::set<int> kinds;
    for (int slot = 0; slot < 3; ++slot) {
      // The default of -1 lies outside 0 to 5, so a key that was not written fails the range check
      // instead of passing as kind 0.
      const int kind = PrefInt(PlayerRecord::Key(PlayerRecord::kKindMission, slot), -1);
      const int target = PrefInt(PlayerRecord::Key(PlayerRecord::kContentMission, slot), -1);
      const int reward = PrefInt(PlayerRecord::Key(PlayerRecord::kRewardMission, slot), -1);
      ASSERT_GE(kind, 0);
      ASSERT_LE(kind, 5);
      kinds.insert(kind);
      kindsSeen.insert(kind);
      int column = -1;
      // Target and reward have to match at the same index c. A target from one column paired with
      // a reward found only in another leaves column at -1 and fails below.
      for (int c = 0; c < 3; ++c)
        if (m.amounts[kind][c] == target && m.rewards[kind][c] == reward) column = c;
      ASSERT_NE(column, -1) << "kind " << kind << " target " << target << " reward " << reward;
      // Kind 1 is enough to watch the columns: its targets 3, 5 and 8 all differ, so the target
      // alone tells which column was drawn.
      if (kind == 1) columnsSeen.insert(target);
      EXPECT_EQ(Progress(slot), 0);
      EXPECT_EQ(PrefString(PlayerRecord::Key(PlayerRecord::kStatusMission, slot)), "not_receive");
    }
    // The std::set drops duplicates, so a size of 3 means the three slots hold three different
    // kinds.
    ASSERT_EQ(kinds.size(), 3u) << "a set repeats a kind";
  }
  EXPECT_EQ(kindsSeen.size(), 6u) << "every kind can be drawn";
  EXPECT_EQ(columnsSeen, (std::set<int>{3, 5, 8})) << "every column can be drawn";
}

TEST_F(MissionTest, KindOneWithTargetEightAlwaysPaysOneHundred) {
  // Counts the matching slots. Without the check on it at the end, the test would pass even if no
  // draw ever gave kind 1 with target 8.
  int seen = 0;
  for (int draw = 0; draw < 200; ++draw) {
    missions()->CreateMissions();
    for (int slot = 0; slot < 3; ++slot) {
      if (PrefInt(PlayerRecord::Key(PlayerRecord::kKindMission, slot)) != 1 ||
          PrefInt(PlayerRecord::Key(PlayerRecord::kContentMission, slot)) != 8)
        continue;
      ++seen;
      ASSERT_EQ(PrefInt(PlayerRecord::Key(PlayerRecord::kRewardMission, slot)), 100);
    }
  }
  EXPECT_GT(seen, 0) << "the draw never offered the longest level mission";
}

// The two arguments of one CheckMission call.
struct Report {
  int kind;
  int value;
};
struct ProgressCase {
  const char* what;
  int kind;
  int target;
  std::vector<Report> reports;
  // Progress of slot 1 after all reports have been applied in order, starting from 0.
  int expected;
};

TEST_F(MissionTest, EachKindAdvancesByItsOwnRule) {
  // Three rules show in the numbers. Kinds 0, 1, 3 and 4 add one per report and ignore the value.
  // Kind 5 adds the value, 120 + 30 = 150. Kind 2 compares the value with the target: 2 against 3
  // leaves 0, while 2, 3 and 4 against 2 set the progress to 2 each time instead of adding.
  const std::vector<ProgressCase> cases = {
      {"fruit cut counts one per report", 0, 10, {{0, 0}, {0, 0}, {0, 0}}, 3},
      {"other kinds leave it alone", 0, 10, {{4, 0}, {1, 0}, {5, 300}}, 0},
      {"two at once does not finish a three", 2, 3, {{2, 2}}, 0},
      {"three at once finishes it", 2, 3, {{2, 2}, {2, 3}}, 3},
      {"further fruit of the throw keep it at the target", 2, 2, {{2, 2}, {2, 3}, {2, 4}}, 2},
      {"points add their value", 5, 1000, {{5, 120}, {5, 30}}, 150},
      {"a video continue counts one", 3, 3, {{3, 1}}, 1},
      {"throws count one each, whatever the value", 4, 10, {{4, 0}, {4, 7}}, 2},
      {"progress passes the target", 1, 3, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, 5},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's mission sits in slot 1; the other slots hold a kind no report names.
    std::set<int> named = {c.kind};
    for (const Report& r : c.reports) named.insert(r.kind);
    // Takes the lowest kind that is neither under test nor reported. In the second case named is
    // {0, 1, 4, 5}, so other becomes 2. Slots 0 and 2 must then stay at 0, which shows that a
    // report moves only slots of its own kind.
    int other = 0;
    while (named.count(other)) ++other;
    SetMission(0, other, 99, 0, 25);
    SetMission(1, c.kind, c.target, 0, 25);
    SetMission(2, other, 99, 0, 25);
    for (const Report& r : c.reports) missions()->CheckMission(r.kind, r.value);
    EXPECT_EQ(Progress(1), c.expected);
    EXPECT_EQ(Progress(0), 0);
    EXPECT_EQ(Progress(2), 0);
  }
}

// Progress read from an edited record may sit at the top of the int range; it stays there.
TEST_F(MissionTest, ProgressAtTheTopOfTheRangeDoesNotWrap) {
  // Kind 2 is left out because its progress is set to the target and never added to, so it cannot
  // run over.
  for (const int kind : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(kind);
    // One below the top separates the two kinds of adding: a kind that counts one reaches INT_MAX
    // with the first report and would wrap with the second, while kind 5 would already wrap when
    // it adds 500 the first time.
    SetMission(1, kind, 10, INT_MAX - 1, 25);
    missions()->CheckMission(kind, 500);
    missions()->CheckMission(kind, 500);
    EXPECT_EQ(Progress(1), INT_MAX);
  }
}

TEST_F(MissionTest, ThrowsInPlayAdvanceAThrowMission) {
  SetMission(0, 4, 10, 0, 25);
  SetMission(1, 1, 3, 0, 50);
  SetMission(2, 3, 1, 0, 100);
  ui()->ShowStartMenu();
  RunFrames(1);
  ASSERT_TRUE(Tap("Play"));
  ASSERT_TRUE(WaitUntilThrowable());
  ThrowAndWait();
  EXPECT_EQ(Progress(0), 1);
  // A throw is reported as kind 4 and must not count towards the kind 1 mission beside it.
  EXPECT_EQ(Progress(1), 0);
}

TEST_F(MissionTest, PanelShowsProgressOrTheClaimButton) {
  SetMission(0, 0, 10, 37, 25);  // long past its target
  SetMission(1, 2, 3, 0, 35);    // "at once" reads as 0 of 1
  SetMission(2, 5, 3000, 1200, 50);
  OpenPanel();
  EXPECT_TRUE(Visible("claimButtons0"));
  // A row shows one of three things: the progress text, the claim button or the claimed mark. With
  // 37 of 10 and no claim yet, it is the button.
  EXPECT_FALSE(Visible("progressMission0"));
  EXPECT_FALSE(Visible("claimedButtons0"));
  EXPECT_EQ(TextOf("progressMission1"), "0/1");
  EXPECT_FALSE(Visible("claimButtons1"));
  EXPECT_EQ(TextOf("progressMission2"), "1200/3000");
  // The labels are compared exactly, and the double space is part of the expected text.
  EXPECT_EQ(TextOf("contentMission0"), "Hit 10  fruits");
  EXPECT_EQ(TextOf("contentMission1"), "Hit 3 fruits at once");
  EXPECT_EQ(TextOf("contentMission2"), "Get 3000  points");
  EXPECT_EQ(TextOf("coinReward1"), "+35");
  // The rows have slid in and the mascot shows its missions pose.
  EXPECT_FLOAT_EQ(RectOf(Object("missions1"))->anchoredPosition.x, 0.0f);
  EXPECT_TRUE(Visible("cats7"));
}

TEST_F(MissionTest, RewardLabelMovesForLongerAmounts) {
  struct Case {
    int reward;
    float x;
  };
  // Read before the first call that could move the label, so the two-digit case can check that 50
  // leaves it where the scene put it.
  const float resting = Object("coinReward0")->transform()->LocalPosition().x;
  for (Case c : {Case{50, resting}, Case{350, -66.6f}, Case{1000, -45.0f}}) {
    SCOPED_TRACE(c.reward);
    SetMission(0, 0, 10, 0, c.reward);
    missions()->ShowContentMission();
    EXPECT_NEAR(Object("coinReward0")->transform()->LocalPosition().x, c.x, 0.01f);
  }
}

TEST_F(MissionTest, ClaimPaysOnceAndKeepsTheClaimedMark) {
  SetMission(0, 0, 10, 12, 50);
  SetMission(1, 4, 10, 0, 25);
  SetMission(2, 1, 3, 0, 50);
  const int coins = PrefInt("coins");
  EXPECT_TRUE(missions()->CheckStatusMission());
  OpenPanel();
  ASSERT_TRUE(Tap("claimButtons0"));
  EXPECT_EQ(PrefInt("coins"), coins + 50);
  // The key is written out here, which also pins the name under which slot 0 keeps its status.
  EXPECT_EQ(PrefString("status_mission0"), "received");
  EXPECT_FALSE(Visible("claimButtons0"));
  EXPECT_TRUE(Visible("claimedButtons0"));
  // Slots 1 and 2 are short of their targets, so slot 0 alone made this true before the claim.
  EXPECT_FALSE(missions()->CheckStatusMission());
  // The claim's coin burst lives under the reward label, then removes itself.
  EXPECT_NE(Object("coinReward0")->GetComponentInChildren<CollectingAnimation>(), nullptr);
  RunSeconds(1.0f);
  EXPECT_EQ(Object("coinReward0")->GetComponentInChildren<CollectingAnimation>(true), nullptr);

  // Progress keeps counting after the claim; the slot stays claimed on every later opening.
  missions()->CheckMission(0, 0);
  ui()->ShowStartMenu();
  RunFrames(1);
  OpenPanel();
  EXPECT_TRUE(Visible("claimedButtons0"));
  EXPECT_FALSE(Visible("claimButtons0"));
  EXPECT_FALSE(Visible("progressMission0"));
  EXPECT_EQ(PrefInt("coins"), coins + 50);
}

TEST_F(MissionTest, BadgeUsesTheStoredTargetOfEveryKind) {
  struct Case {
    const char* what;
    int kind, target, progress;
    const char* status;
    bool badge;
  };
  // For kind 2 the stored target decides, not the 1 that the panel prints as in "0/1": a progress
  // of 2 against 2 turns the badge on.
  const Case cases[] = {
      {"complete and unclaimed", 0, 10, 10, "not_receive", true},
      {"short of the target", 0, 10, 9, "not_receive", false},
      {"claimed", 0, 10, 40, "received", false},
      {"at once, still at zero", 2, 2, 0, "not_receive", false},
      {"at once, done", 2, 2, 2, "not_receive", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Slots 0 and 1 stay at zero progress, so the answer depends on slot 2 alone.
    SetMission(0, 4, 10, 0, 25);
    SetMission(1, 1, 3, 0, 50);
    SetMission(2, c.kind, c.target, c.progress, 25, c.status);
    EXPECT_EQ(missions()->CheckStatusMission(), c.badge);
  }
}

TEST_F(MissionTest, StartMenuBadgeFollowsTheMissions) {
  // Slots 1 and 2 keep what the launch stored. The last check relies on neither of them being
  // complete.
  SetMission(0, 0, 10, 10, 25);
  ui()->ShowStartMenu();
  RunFrames(1);
  EXPECT_TRUE(Visible("missionStatus"));
  missions()->ClaimMission(0);
  ui()->ShowStartMenu();
  RunFrames(1);
  EXPECT_FALSE(Visible("missionStatus"));
}

TEST_F(MissionTest, GoStartsPlayExceptForAVideoMission) {
  SetMission(0, 3, 1, 0, 100);
  SetMission(1, 0, 10, 0, 25);
  SetMission(2, 4, 10, 0, 25);
  OpenPanel();
  // The video mission's button asks for a video; one that is skipped (or none at all) changes
  // nothing, and play never starts.
  ASSERT_TRUE(Tap("buttonGo0"));
  RunSeconds(0.5f);
  if (DemoAds::Network::FinishShowing(false)) {
    // Drains the worker and lets half a second pass before the checks, so a delayed effect of the
    // skipped video would still show up in them.
    DemoAds::Network::DrainWorker();
    RunSeconds(0.5f);
  }
  EXPECT_TRUE(Visible("mission"));
  EXPECT_FALSE(game()->isPlaying);
  EXPECT_EQ(Progress(0), 0);
  // The same button on a kind 0 slot closes the panel and starts play, so the mission's kind
  // decides what it does.
  ASSERT_TRUE(Tap("buttonGo1"));
  RunSeconds(0.5f);
  EXPECT_FALSE(Visible("mission"));
  EXPECT_TRUE(Visible("infoGameplay"));
}

TEST_F(MissionTest, ClosingSlidesTheRowsOutAndHidesThePanel) {
  OpenPanel();
  missions()->HideMission();
  // The panel must count as hidden straight after the call, before a single frame has run; the
  // rows and the scale finish their motion afterwards.
  EXPECT_FALSE(Visible("mission"));
  RunSeconds(0.4f);
  // Neighbouring rows leave on opposite sides, row 0 to the left and row 1 to the right.
  EXPECT_FLOAT_EQ(RectOf(Object("missions0"))->anchoredPosition.x, -750.0f);
  EXPECT_FLOAT_EQ(RectOf(Object("missions1"))->anchoredPosition.x, 750.0f);
  EXPECT_FLOAT_EQ(Object("mission")->transform()->LocalScale().x, 0.0f);
}

TEST_F(MissionTest, UnknownStoredKindIsLoggedAndNeverIndexesTheTables) {
  // One kind above the range and one below it. The calls further down use kind 9 and slot 0, so
  // they aim at the bad entry itself.
  SetMission(0, 9, 10, 0, 25);
  SetMission(1, -3, 10, 0, 25);
  OpenPanel();
  missions()->CheckMission(9, 1);
  missions()->DoMission(0);
  EXPECT_TRUE(Logged("outside 0-5"));
  EXPECT_FALSE(missions()->CheckStatusMission());
}

TEST_F(MissionTest, SecondDrawOnTheSameDayReplacesClaimedMissions) {
  // Every slot starts complete and claimed, so a draw that passed over claimed slots would leave
  // 15, 3 or 2 behind.
  SetMission(0, 0, 10, 15, 25, "received");
  SetMission(1, 1, 3, 3, 50, "received");
  SetMission(2, 2, 2, 2, 25, "received");
  missions()->CreateMissions();
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(Progress(slot), 0);
    EXPECT_EQ(PrefString(PlayerRecord::Key(PlayerRecord::kStatusMission, slot)), "not_receive");
  }
}

TEST_F(MissionTest, WatchedMissionVideoUpdatesTheRowWithoutReopening) {
  SetMission(0, 3, 3, 0, 350);
  SetMission(1, 3, 1, 0, 100);  // a second video mission advances with it
  SetMission(2, 0, 10, 0, 25);
  OpenPanel();
  missions()->RewardMissionVideo(0);
  EXPECT_EQ(Progress(0), 1);
  EXPECT_EQ(Progress(1), 1);
  EXPECT_EQ(Progress(2), 0);
  EXPECT_EQ(TextOf("progressMission0"), "1/3");
  EXPECT_FALSE(Visible("claimButtons0"));
  // Slot 1 had already reached its target of 1 with the first call. This call is for its own row,
  // and it also takes the progress on to 2.
  missions()->RewardMissionVideo(1);
  EXPECT_TRUE(Visible("claimButtons1"));
  EXPECT_FALSE(Visible("progressMission1"));
  EXPECT_EQ(Progress(1), 2);
}

// Whatever reaches a claimed slot's video reward or claim (an old binding, a second path), the
// slot keeps its mark and is never paid again.
TEST_F(MissionTest, AClaimedVideoSlotNeverOffersOrPaysItsRewardAgain) {
  SetMission(0, 3, 1, 1, 100);
  SetMission(1, 0, 10, 0, 25);
  SetMission(2, 4, 10, 0, 25);
  OpenPanel();
  ASSERT_TRUE(Tap("claimButtons0"));
  // Read after the first claim has paid, so an unchanged balance at the end means the second claim
  // added nothing.
  const int coins = PrefInt("coins");
  missions()->RewardMissionVideo(0);
  EXPECT_EQ(Progress(0), 2) << "progress still counts";
  EXPECT_FALSE(Visible("claimButtons0"));
  EXPECT_TRUE(Visible("claimedButtons0"));
  EXPECT_FALSE(Visible("progressMission0"));
  missions()->ClaimMission(0);
  EXPECT_EQ(PrefInt("coins"), coins);
}

// A slot shows one button at a time: GO while in progress, CLAIM once complete, the claimed mark
// once paid, however the slot got there. Before, GO stayed up behind CLAIM, its edge showing.
TEST_F(MissionTest, ASlotShowsGoClaimOrItsMarkNeverTwoAtOnce) {
  SetMission(0, 0, 10, 3, 25);   // in progress
  SetMission(1, 0, 10, 10, 35);  // complete
  SetMission(2, 3, 1, 0, 50);    // a video mission one video short
  OpenPanel();
  auto showing = [this](int slot) {
    const std::string n = std::to_string(slot);
    std::string out;
    for (const char* button : {"buttonGo", "claimButtons", "claimedButtons"})
      if (Visible(button + n)) out += std::string(out.empty() ? "" : "+") + button;
    return out;
  };
  EXPECT_EQ(showing(0), "buttonGo");
  EXPECT_EQ(showing(1), "claimButtons");
  EXPECT_EQ(showing(2), "buttonGo");
  missions()->RewardMissionVideo(2);  // the video watched: ready to claim
  EXPECT_EQ(showing(2), "claimButtons");
  ASSERT_TRUE(Tap("claimButtons1"));
  EXPECT_EQ(showing(1), "claimedButtons");
  // Opened again, each slot shows what it showed.
  ASSERT_TRUE(Tap("buttonCloseMissions"));
  RunSeconds(0.5f);
  OpenPanel();
  EXPECT_EQ(showing(0), "buttonGo");
  EXPECT_EQ(showing(1), "claimedButtons");
  EXPECT_EQ(showing(2), "claimButtons");
}
