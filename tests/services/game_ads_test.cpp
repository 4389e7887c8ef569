// The demo ads in the real game scene, offline with the local record: the banner after its
// countdown, an interstitial at level start once the wait allows, and a coin video that pays
// only when watched to the end.
#include <gtest/gtest.h>

#include <sstream>

#include "app/automation.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "screens/ui_manager.h"
#include "services/services/ads_controller.h"
#include "services/services/ads_monitor.h"
#include "tests/support/game_fixture.h"

namespace {

class GameAdsTest : public GameFixture {
 protected:
  void BeforeStart() override { Device::SetReachabilityOverride(true); }
  void TearDown() override {
    GameFixture::TearDown();
    DemoAds::Network::DrainWorker();
    Device::SetReachabilityOverride(std::nullopt);
  }
  bool RunUntilVisible(const std::string& name, float seconds = 10) {
    return RunUntil([&] { return Visible(name); }, seconds);
  }
  void ToStartMenu() {
    if (RunUntilVisible("buttonClaim", 3)) Tap("buttonClaim");
    ASSERT_TRUE(RunUntilVisible("btnAdsCoin"));
  }
};

TEST_F(GameAdsTest, BannerAppearsAfterItsCountdown) {
  RunSeconds(3);
  EXPECT_FALSE(Visible("adBanner"));
  EXPECT_TRUE(RunUntilVisible("adBanner", 4));
}

TEST_F(GameAdsTest, CoinVideoPaysOnlyWhenWatchedToTheEnd) {
  ToStartMenu();
  RunSeconds(2);  // the networks have loaded
  ASSERT_TRUE(Tap("btnAdsCoin"));
  ASSERT_TRUE(RunUntilVisible("adSkip", 1));
  ASSERT_TRUE(Tap("adSkip"));
  RunSeconds(1);
  EXPECT_FALSE(Visible("coinAdsPanel"));
  EXPECT_FALSE(Visible("adRewarded"));

  RunSeconds(2);  // the next video loads
  ASSERT_TRUE(Tap("btnAdsCoin"));
  ASSERT_TRUE(RunUntilVisible("adClose", 7));  // the countdown ran out
  ASSERT_TRUE(Tap("adClose"));
  EXPECT_TRUE(RunUntilVisible("coinAdsPanel", 2));
}

TEST_F(GameAdsTest, LevelStartShowsAnInterstitialOnceTheDefaultWaitHasPassed) {
  ToStartMenu();
  ASSERT_NE(Tolvane::Services::AdsController::instance, nullptr);
  RunSeconds(46);  // the local record asks for 45 s since it was applied
  ASSERT_TRUE(Tolvane::Services::AdsController::instance->startShow == false);
  // The first request of the run only uses up its chance; the next one may show.
  Tolvane::Services::AdsController::instance->ShowIntersitial(true, nullptr);
  ASSERT_TRUE(Tap("Play"));
  ASSERT_TRUE(RunUntilVisible("adInterstitial", 1));
  ASSERT_TRUE(Tap("adClose"));
  RunFrames(3);
  EXPECT_FALSE(Visible("adInterstitial"));
}

TEST_F(GameAdsTest, AutomationScriptsTheNetworksAndStateShowsTheMediation) {
  ToStartMenu();
  RunSeconds(2);
  RegisterGameAutomation();
  Tolvane::Services::RegisterAdsAutomation();
  std::ostringstream out, err;
  ScriptRunner runner(out, err);
  const auto state = nlohmann::json::parse(runner.Execute("state").text);
  ASSERT_TRUE(state.contains("ads"));
  EXPECT_EQ(state["ads"]["inter"], nlohmann::json::array({"ADMOB", "FAN", "UNITY"}));
  for (const char* key : {"banner", "reward", "native", "countryCode", "remoteAds", "timeShowAdsFinal",
                          "sinceLastShow", "bannerIndex", "decisions"})
    EXPECT_TRUE(state["ads"].contains(key)) << key;

  EXPECT_EQ(runner.Execute("ads complete").text, R"({"ok":false,"reason":"no ad is on screen"})");
  ASSERT_TRUE(Tap("btnAdsCoin"));
  ASSERT_TRUE(Visible("adRewarded"));
  EXPECT_TRUE(runner.Execute("ads complete").ok);
  RunFrames(3);
  EXPECT_FALSE(Visible("adRewarded"));
  EXPECT_TRUE(RunUntilVisible("coinAdsPanel", 2));

  EXPECT_TRUE(runner.Execute("ads nofill").ok);
  EXPECT_FALSE(runner.Execute("ads maybe").ok);
  RunSeconds(3);  // the ADMOB video used up is reloaded, and now nothing fills
  EXPECT_FALSE(DemoAds::Network::Get("ADMOB").IsLoaded(DemoAds::Format::Rewarded));
  EXPECT_TRUE(DemoAds::Network::Get("FAN").IsLoaded(DemoAds::Format::Rewarded));  // loaded before
  EXPECT_TRUE(runner.Execute("ads fill").ok);
}

// A video continue watched longer than the countdown: the countdown holds while the video is up,
// and the stage resumes with its tray; a reward that comes after the lose menu changes nothing.
TEST_F(GameAdsTest, VideoContinueHoldsTheCountdownAndResumesTheSameStage) {
  ToStartMenu();
  RunSeconds(2);  // the networks have loaded
  ASSERT_TRUE(Tap("Play"));
  ASSERT_TRUE(WaitUntilThrowable());
  const int fruit = FruitCount();
  ASSERT_GT(fruit, 0);
  game()->life = 0;
  game()->isPlaying = false;
  game()->uiManager->ShowCountDownMenu();
  RunSeconds(0.3f);  // the menu has grown in
  ASSERT_TRUE(Visible("countDownMenu"));
  ASSERT_TRUE(Tap("buttonContinueVideo"));
  ASSERT_TRUE(RunUntilVisible("adRewarded", 1));
  RunSeconds(12);  // longer than the countdown; the video waits for its close button
  EXPECT_FALSE(Visible("loseMenu"));
  EXPECT_TRUE(game()->AwaitingContinue());
  ASSERT_TRUE(DemoAds::Network::FinishShowing(true));
  DemoAds::Network::DrainWorker();  // ADMOB reports from its worker thread
  EXPECT_TRUE(RunUntil([this] { return game()->isPlaying; }, 2.0f));
  EXPECT_FALSE(game()->canContinue);
  EXPECT_EQ(FruitCount(), fruit) << "the continued stage keeps its tray and fruit";
  EXPECT_TRUE(Visible("infoGameplay"));
}

TEST_F(GameAdsTest, VideoRewardAfterTheLoseMenuIsIgnored) {
  ToStartMenu();
  RunSeconds(2);
  ASSERT_TRUE(Tap("Play"));
  ASSERT_TRUE(WaitUntilThrowable());
  game()->isPlaying = false;
  game()->uiManager->ShowLoseMenu();
  ASSERT_TRUE(Visible("loseMenu"));
  EXPECT_FALSE(game()->AwaitingContinue());
  game()->WatchVideoToContinue();
  ASSERT_TRUE(RunUntilVisible("adRewarded", 1));
  ASSERT_TRUE(DemoAds::Network::FinishShowing(true));
  DemoAds::Network::DrainWorker();  // ADMOB reports from its worker thread
  RunSeconds(1.0f);                 // long past the hand-over of the reward
  EXPECT_FALSE(game()->isPlaying);
  EXPECT_TRUE(game()->canContinue);
}

}  // namespace
