// End to end: the missions panel as a player uses it, driven by the automation script.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;

// A fresh install on the missions panel, with slot 0 rewritten as a claimed mission of `kind`.
std::string OpenWithClaimedSlot(int kind) {
  std::ostringstream s;
  s << "seed 4\ndate 2026-05-02\nads fill\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\n"
    << "set-pref kind_mission0 int " << kind << "\nset-pref content_mission0 int 1\n"
    << "set-pref progress_mission0 int 1\nset-pref reward_mission0 int 100\n"
    << "set-pref status_mission0 string received\n"
    // The demo networks need a moment to load their videos.
    << "wait 5\ntap buttonMissions\nwait 1\n";
  return s.str();
}
}  // namespace

// A claimed slot's mark sits over its GO button: a tap on it must do nothing, for every kind.
// Before, the tap fell through to GO: a video mission paid again after each video and a fruit
// mission started a level.
TEST(MissionsEndToEnd, TappingAClaimedMarkDoesNothing) {
  struct Case {
    int kind;
    const char* what;
  };
  for (const Case c : {Case{3, "video"}, Case{0, "fruit"}}) {
    SCOPED_TRACE(c.what);
    std::ostringstream s;
    s << OpenWithClaimedSlot(c.kind) << "text coin\n"
      << "tap claimedButtons0\nwait 1\n"
      // Should a video have started, it is watched to the end.
      << "ads complete\nwait 1\n"
      << "visible claimButtons0\nvisible claimedButtons0\nvisible mission\nvisible infoGameplay\n"
      << "text coin\nquit\n";
    const fs::path data = e2e::FreshData(std::string("missions_claimed_") + c.what);
    const auto answers = e2e::RunScriptAnswers(data, std::string("missions_claimed_") + c.what, s.str());
    fs::remove_all(data);
    ASSERT_TRUE(answers.has_value()) << "the script failed";
    ASSERT_EQ(answers->size(), 6u);
    EXPECT_EQ((*answers)[1], "false") << "no claim button on a claimed slot";
    EXPECT_EQ((*answers)[2], "true") << "the claimed mark stays";
    EXPECT_EQ((*answers)[3], "true") << "the panel stays open";
    EXPECT_EQ((*answers)[4], "false") << "no level started";
    EXPECT_EQ((*answers)[5], (*answers)[0]) << "no coins paid";
  }
}

// The way the player met it: a video mission finished from its GO button and claimed, then its
// claimed mark tapped. Before, each tap on the mark played another video and paid again.
TEST(MissionsEndToEnd, AClaimedVideoMissionIsPaidOnce) {
  std::ostringstream s;
  s << "seed 4\ndate 2026-05-02\nads fill\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\n"
    << "set-pref kind_mission0 int 3\nset-pref content_mission0 int 1\nset-pref progress_mission0 int 0\n"
    << "set-pref reward_mission0 int 100\nset-pref status_mission0 string not_receive\n"
    << "wait 5\ntap buttonMissions\nwait 1\ntext coin\n"
    << "tap buttonGo0\nwait 1\nads complete\nwait 2\n"
    << "tap claimButtons0\nwait 2\ntext coin\n"
    << "tap claimedButtons0\nwait 1\nads complete\nwait 2\n"
    << "visible claimButtons0\nvisible claimedButtons0\ntext coin\nquit\n";
  const fs::path data = e2e::FreshData("missions_video_once");
  const auto answers = e2e::RunScriptAnswers(data, "missions_video_once", s.str());
  fs::remove_all(data);
  ASSERT_TRUE(answers.has_value()) << "the script failed";
  ASSERT_EQ(answers->size(), 5u);
  const int before = std::stoi((*answers)[0].substr(1));
  const int claimed = std::stoi((*answers)[1].substr(1));
  EXPECT_EQ(claimed - before, 100) << "the claim pays once";
  EXPECT_EQ((*answers)[2], "false") << "the claimed slot shows no claim button again";
  EXPECT_EQ((*answers)[3], "true");
  EXPECT_EQ((*answers)[4], (*answers)[1]) << "nothing more is paid";
}
