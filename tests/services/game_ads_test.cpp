// The demo ads in the real game scene, offline with the local record: the banner after its
// countdown, an interstitial at level start once the wait allows, and a coin video that pays
// only when watched to the end.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script_runner.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "screens/ui_manager.h"
#include "services/ads_network/ads_network_controller.h"
#include "services/services/ads_controller.h"
#include "services/services/ads_monitor.h"
#include "tests/support/game_fixture.h"

namespace {

// A network of another make behind the adapter interface: its video covers the screen from the
// moment it is shown until the test ends it, without the demo SDK knowing.
class OtherNetwork : public ComponentOf<OtherNetwork, Tolvane::AdsNetwork::AdsNetworkController> {
 public:
  std::string NetworkKey() const override { return "OTHER"; }
  bool IsRewardVideoAvailable() override { return true; }
  bool ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) override {
    onRewardedComplete = std::move(onCompletedEvent);
    onRewardClose = std::move(onCloseEvent);
    showing = true;
    return true;
  }
  bool IsFullScreenAdShowing() override { return showing; }
  void Finish() {
    showing = false;
    Run(onRewardedComplete);
  }
  bool showing = false;
};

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

// The native strip of the win and lose menus has its slot from the start: the menu's buttons
// stand where they stood before the ad arrived, the strip overlaps none of them, and the ad's
// button keeps a clear gap above the game's.
TEST_F(GameAdsTest, TheNativeStripArrivesInItsOwnSlot) {
  ToStartMenu();
  RunSeconds(2);
  struct Case {
    const char *what, *home, *play, *panel;
    void (UIManager::*show)();
  };
  for (const Case c : {Case{"win", "btnToSpin", "buttonNextLevel", "nativePanel1", &UIManager::ShowWinMenu},
                       Case{"lose", "btnMenu", "btnContinue", "nativePanel2", &UIManager::ShowLoseMenu}}) {
    SCOPED_TRACE(c.what);
    (game()->uiManager->*c.show)();
    RunSeconds(0.4f);  // the buttons have slid in; the ad takes a second to load
    auto rect = [this](const char* name) { return RectOf(Widget(name))->CanvasRect(); };
    ASSERT_TRUE(Visible(c.home));
    ASSERT_FALSE(Visible("nativeIcon")) << "the ad is not there yet";
    const Rect home = rect(c.home), play = rect(c.play);
    ASSERT_TRUE(RunUntilVisible("nativeIcon", 5));
    RunSeconds(0.2f);
    const Rect homeAfter = rect(c.home), playAfter = rect(c.play);
    EXPECT_EQ(homeAfter.y, home.y);
    EXPECT_EQ(playAfter.y, play.y);
    EXPECT_EQ(homeAfter.x, home.x);
    const Rect strip = rect(c.panel), action = rect("nativeAction");
    const float buttonsTop = std::max(home.y + home.height, play.y + play.height);
    EXPECT_GE(strip.y, buttonsTop) << "the strip sits above the buttons";
    EXPECT_GE(action.y - buttonsTop, 32.0f) << "a clear gap between the ad's button and the game's";
    game()->uiManager->ShowStartMenu();
    RunFrames(2);
  }
}

// The hold asks the mediation, which asks its adapters: it works for a network the demo SDK
// knows nothing of.
TEST_F(GameAdsTest, TheCountdownHoldsBehindAnyNetworksVideo) {
  ToStartMenu();
  RunSeconds(2);
  auto* ads = Tolvane::Services::AdsController::instance.get();
  ASSERT_NE(ads, nullptr);
  auto* other = GameObject::Create("OtherNetwork", ads->transform())->AddComponent<OtherNetwork>();
  ads->rewardedAds.insert(ads->rewardedAds.begin(), other);
  ASSERT_TRUE(Tap("Play"));
  ASSERT_TRUE(WaitUntilThrowable());
  game()->life = 0;
  game()->isPlaying = false;
  game()->uiManager->ShowCountDownMenu();
  RunSeconds(0.3f);
  ASSERT_TRUE(Tap("buttonContinueVideo"));
  ASSERT_TRUE(other->showing);
  EXPECT_EQ(DemoAds::Network::Showing(), "");
  RunSeconds(12);  // longer than the countdown
  EXPECT_FALSE(Visible("loseMenu"));
  EXPECT_TRUE(game()->AwaitingContinue());
  other->Finish();
  EXPECT_TRUE(RunUntil([this] { return game()->isPlaying; }, 2.0f));
  // Once the video is gone the countdown runs again: a second loss is not held.
  game()->isPlaying = false;
  game()->uiManager->ShowCountDownMenu();
  EXPECT_TRUE(RunUntilVisible("loseMenu", 12));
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
