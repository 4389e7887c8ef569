// End to end: rewards that must be paid exactly once, to the claim that earned them, and kept
// when the player quits at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;

// A fresh install on the daily bonus whose doubled video is watched while the connection is
// down, then the plain claim tapped before the video's report gets through.
constexpr const char* kFreshInstall = "seed 4\ndate 2026-05-02\nads fill\nwait-for buttonClaim 20\n";
constexpr const char* kDoubledVideoOffline =
    // The demo networks need a moment to load their videos.
    "wait 5\ntext coin\n"
    "tap buttonWatchAds\nwait 1\nnet offline\nads complete\nwait 1\ntap buttonClaim\nwait 3\ntext coin\n";

struct Launches {
  explicit Launches(const std::string& name) : name(name), data(e2e::FreshData(name)) {}
  ~Launches() { fs::remove_all(data); }
  std::optional<std::vector<std::string>> Answers(const std::string& script) const {
    return e2e::RunScriptAnswers(data, name, script);
  }
  std::string name;
  fs::path data;
};

}  // namespace

// Before, the late report of the doubled video paid the doubled reward on top of the plain
// claim: 0 -> 50 -> 150 coins and "YOU GOT 100" over the start menu.
TEST(RewardsEndToEnd, ADayPaysOnceWhenItsDoubledVideoReportsLate) {
  const Launches run("rewards_day_once");
  const auto answers = run.Answers(std::string(kFreshInstall) + kDoubledVideoOffline +
                                   "net online\nwait 3\ntext coin\nvisible inform\nquit\n");
  ASSERT_TRUE(answers.has_value()) << "the script failed";
  ASSERT_EQ(answers->size(), 4u);
  EXPECT_EQ((*answers)[0], "\"0\"");
  EXPECT_EQ((*answers)[1], "\"50\"") << "the plain claim pays day 1";
  EXPECT_EQ((*answers)[2], "\"50\"") << "the day is paid once";
  EXPECT_EQ((*answers)[3], "false") << "no second reward box";
}

// The daily video's report, held back while offline, arrives after a mission video shown by
// another network. Before, it went to the mission's request: one video counted twice.
TEST(RewardsEndToEnd, ALateVideoRewardGoesToNoLaterRequest) {
  const Launches run("rewards_late_video");
  std::ostringstream s;
  s << kFreshInstall
    << "set-pref kind_mission0 int 3\nset-pref content_mission0 int 3\nset-pref progress_mission0 int 0\n"
    << "set-pref reward_mission0 int 100\nset-pref status_mission0 string not_receive\n"
    << kDoubledVideoOffline
    << "tap buttonMissions\nwait 1\ntap buttonGo0\nwait 1\nads complete\nwait 2\ntext progressMission0\n"
    << "net online\nwait 3\ntext progressMission0\ntext coin\nquit\n";
  const auto answers = run.Answers(s.str());
  ASSERT_TRUE(answers.has_value()) << "the script failed";
  ASSERT_EQ(answers->size(), 5u);
  EXPECT_EQ((*answers)[2], "\"1/3\"") << "the mission video counts";
  EXPECT_EQ((*answers)[3], "\"1/3\"") << "once";
  EXPECT_EQ((*answers)[4], "\"50\"") << "and the given-up daily video pays nothing";
}

// A gift claimed just before quitting is kept: it is paid and saved at the claim, and the
// count-up only shows it. Before, the coins came after the count-up and were lost on a quit.
TEST(RewardsEndToEnd, AGiftClaimedJustBeforeQuittingIsKept) {
  const Launches run("rewards_gift_quit");
  ASSERT_TRUE(run.Answers("seed 4\ndate 2026-05-02\nwait-for buttonClaim 20\ntap buttonClaim\nwait 3\nquit\n")
                  .has_value());
  // The next launch waits out the first gift's three minutes, claims it and quits at once.
  const auto claimed = run.Answers(
      "seed 4\ndate 2026-05-02\nwait-for Play 20\nwait 185\ntext coin\ntext textGiftTime\n"
      "tap buttonGift\nframes 2\nquit\n");
  ASSERT_TRUE(claimed.has_value()) << "the script failed";
  ASSERT_EQ(claimed->size(), 2u);
  ASSERT_EQ((*claimed)[1], "\"reward is ready\"");
  const int before = std::stoi(claimed->front().substr(1));
  const auto later = run.Answers("seed 4\ndate 2026-05-02\nwait-for Play 20\nwait 2\ntext coin\nquit\n");
  ASSERT_TRUE(later.has_value()) << "the script failed";
  ASSERT_EQ(later->size(), 1u);
  EXPECT_EQ(std::stoi(later->front().substr(1)), before + 25) << "the first gift's 25 coins";
}
