// Rewarded videos of the progression panels through the real bridge and a demo ad network:
// the doubled daily reward and the mission video pay only when the video is watched to its end.
#include "platform/sdk/demo_ads.h"
#include "tests/progression/progression_fixture.h"

class VideoRewardTest : public ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    DemoAds::Network::SetScript(DemoAds::Script::Fill);
  }
  void TearDown() override {
    DemoAds::Network::SetScript(DemoAds::Script::Random);
    ProgressionFixture::TearDown();
  }
  // Taps the button until a rewarded video is on screen (the networks load a moment after start).
  bool TapUntilVideo(const std::string& button) {
    return RunUntil(
        [&] {
          if (!DemoAds::Network::Showing().empty()) return true;
          if (Time::frameCount % 30 == 0) Tap(button);
          return !DemoAds::Network::Showing().empty();
        },
        30.0f);
  }
  void EndVideo(bool watched) {
    ASSERT_TRUE(DemoAds::Network::FinishShowing(watched));
    DemoAds::Network::DrainWorker();
    RunFrames(5);
  }
};

TEST_F(VideoRewardTest, WatchedVideoDoublesTheDailyReward) {
  ASSERT_TRUE(Visible("buttonWatchAds"));
  const int coins = PrefInt("coins");
  ASSERT_TRUE(TapUntilVideo("buttonWatchAds")) << "no rewarded video came up";
  EndVideo(true);
  EXPECT_EQ(PrefInt("coins"), coins + 100);
  EXPECT_EQ(PrefString("status_dailybonus"), "received");
  EXPECT_TRUE(Visible("buttonClaimed"));
}

TEST_F(VideoRewardTest, SkippedVideoLeavesTheDayUnclaimed) {
  const int coins = PrefInt("coins");
  ASSERT_TRUE(TapUntilVideo("buttonWatchAds")) << "no rewarded video came up";
  EndVideo(false);
  EXPECT_EQ(PrefInt("coins"), coins);
  EXPECT_EQ(PrefString("status_dailybonus"), "not_receive");
  EXPECT_TRUE(Visible("buttonClaim"));
}

TEST_F(VideoRewardTest, WatchedMissionVideoCompletesTheMissionInThePanel) {
  ui()->ShowStartMenu();
  RunFrames(1);
  SetMission(0, 3, 1, 0, 100);
  SetMission(1, 0, 10, 0, 25);
  SetMission(2, 4, 10, 0, 25);
  ASSERT_TRUE(Tap("buttonMissions"));
  RunSeconds(0.5f);
  ASSERT_TRUE(TapUntilVideo("buttonGo0")) << "no rewarded video came up";
  EndVideo(true);
  EXPECT_EQ(Progress(0), 1);
  EXPECT_TRUE(Visible("claimButtons0"));
  EXPECT_FALSE(game()->isPlaying) << "a video mission never starts play";
}
