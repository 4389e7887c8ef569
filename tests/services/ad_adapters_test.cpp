// The three adapters against their demo networks: retries, what each ending of a video runs, and
// the ADMOB hand-over from the SDK's worker thread to the frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/sdk/network_keys.h"
#include "tests/services/services_fixture.h"

using DemoAds::Format;
using DemoAds::Network;

namespace {

// Runs the FAN, ADMOB and UNITY adapters against demo networks whose answers the tests script. A
// script decides whether loads fill, a video is shown through an adapter or the ads manager, and
// FinishShowing ends it as watched or skipped. Frames must then run before some reports reach the
// adapter, above all those of ADMOB, which come from a worker thread. Results are read from retry
// counters, load counts and counted events. Start-up has to finish before each test, since it
// makes loads of its own.
class AdapterTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // A fatal failure in SetUp also keeps the test body from running against half-started
    // adapters.
    ASSERT_TRUE(RunUntil([this] { return Logged("Banner all Networks :"); }));
    RunFrames(2);
  }
};

TEST_F(AdapterTest, FailedLoadsAreRetriedTenTimesThirtySecondsApartThenNoMore) {
  Network::SetScript(DemoAds::Script::NoFill);
  struct Case {
    const char* key;
    std::function<void()> load;
    std::function<int()> retries;
  } cases[] = {
      {"FAN", [this] { fan()->LoadInterstitial(); }, [this] { return fan()->currentRetryInterstitial; }},
      {"ADMOB", [this] { admob()->LoadInterstitial(); },
       [this] { return admob()->currentRetryInterstitial; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Counts are compared with this baseline because start-up may already have loaded from the
    // same network.
    const int before = Network::Get(c.key).LoadCount(Format::Interstitial);
    c.load();
    RunFrames(2);
    // The counter goes up when a retry is scheduled, not when it is made: it reads 1 here while
    // the load count below is still only one above the baseline.
    EXPECT_EQ(c.retries(), 1);
    RunSeconds(29.5f);
    EXPECT_EQ(Network::Get(c.key).LoadCount(Format::Interstitial), before + 1);  // not yet retried
    // Each step outlasts one 30-second wait, so 14 steps leave time for retries beyond the tenth.
    // The count must still stop at 11 above the baseline, the first load plus ten retries.
    for (int i = 0; i < 14; ++i) {
      AdvanceClockTo(Time::time + 30.5f);
      RunFrames(2);  // the failed load's report reaches the adapter
    }
    EXPECT_EQ(c.retries(), 10);
    EXPECT_EQ(Network::Get(c.key).LoadCount(Format::Interstitial), before + 11);  // ten retries, no eleventh
  }
}

TEST_F(AdapterTest, ASuccessfulLoadResetsTheRetryCounter) {
  Network::SetScript(DemoAds::Script::NoFill);
  fan()->LoadRewardedVideo();
  RunFrames(2);
  RunSeconds(30.1f);
  EXPECT_EQ(fan()->currentRetryRewardedVideo, 2);
  // The counter reached 2 because the first load and its retry both failed. The script changes
  // while the next retry is waiting, and that one fills and sets the counter back to 0.
  Network::SetScript(DemoAds::Script::Fill);
  RunSeconds(30.1f);
  EXPECT_EQ(fan()->currentRetryRewardedVideo, 0);
  EXPECT_TRUE(fan()->IsRewardVideoAvailable());
}

TEST_F(AdapterTest, WithoutTheRetrySwitchAFailedLoadWaitsForTheReconnection) {
  Network::SetScript(DemoAds::Script::NoFill);
  fan()->isLoadToFaild = false;
  const int before = Network::Get("FAN").LoadCount(Format::Interstitial);
  fan()->LoadInterstitial();
  // Long enough for two 30-second retries, had any been scheduled.
  RunSeconds(65);
  EXPECT_EQ(Network::Get("FAN").LoadCount(Format::Interstitial), before + 1);
  EXPECT_EQ(fan()->currentRetryInterstitial, 0);
}

TEST_F(AdapterTest, ShowingWithNothingLoadedKeepsThisRequestsCloseEvent) {
  Network::SetScript(DemoAds::Script::NoFill);
  fan()->LoadInterstitial();
  RunFrames(2);
  Counted first, second;
  EXPECT_FALSE(fan()->ShowIntersitial(first.Event()));
  AdEvent kept = second.Event();
  EXPECT_FALSE(fan()->ShowIntersitial(kept));
  // The second request's event has replaced the first one's. Neither has run, since a refused show
  // only stores its event.
  EXPECT_EQ(fan()->onIntersitialClose, kept);
  EXPECT_EQ(first.runs + second.runs, 0);
}

// Which events run and whether the interstitial clock restarts, per network and ending.
TEST_F(AdapterTest, RewardedEndingsRunTheRightEventAndRestartTheClockWhenTheyShould) {
  struct Case {
    const char* key;
    bool watched;
    int completes, closes;
    bool clockRestarts;
  } cases[] = {
      {"ADMOB", true, 1, 0, true}, {"ADMOB", false, 0, 1, false}, {"FAN", true, 1, 1, true},
      {"FAN", false, 0, 1, true},  {"UNITY", true, 1, 0, true},   {"UNITY", false, 0, 1, false},
  };
  // Every network with an adapter is watched and skipped here: a new one needs its two rows.
  for (std::string_view key : NetworkKeys::kWithAdapter) {
    const auto rows =
        std::count_if(std::begin(cases), std::end(cases), [&](const auto& c) { return c.key == key; });
    EXPECT_EQ(rows, 2) << key;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.watched ? " watched" : " skipped"));
    ads()->SetAdsData({.reward = c.key});
    RunFrames(3);
    AdvanceClockTo(Time::time + 60);
    const float before = ads()->lastTimeShowAds;
    Counted complete, closed;
    ASSERT_TRUE(ads()->ShowRewarded(complete.Event(), closed.Event()));
    ASSERT_TRUE(Network::FinishShowing(c.watched));
    RunFrames(2);
    EXPECT_EQ(complete.runs, c.completes);
    EXPECT_EQ(closed.runs, c.closes);
    EXPECT_EQ(ads()->lastTimeShowAds > before, c.clockRestarts);
  }
}

TEST_F(AdapterTest, FanRewardRunsAtCompletionBeforeTheVideoIsClosed) {
  Settings::Set("ads_video_seconds", 1.0);
  ads()->SetAdsData({.reward = "FAN"});
  RunFrames(2);
  Counted complete, closed;
  ASSERT_TRUE(ads()->ShowRewarded(complete.Event(), closed.Event()));
  RunSeconds(1.2f);
  EXPECT_EQ(complete.runs, 1);
  EXPECT_EQ(closed.runs, 0);
  ASSERT_TRUE(Network::FinishShowing(true));
  EXPECT_EQ(closed.runs, 1);
  EXPECT_EQ(complete.runs, 1);
}

TEST_F(AdapterTest, AdmobEventsArriveOnTheWorkerAndRunOnTheMainThreadOnceOnline) {
  ads()->SetAdsData({.reward = "ADMOB"});
  RunFrames(2);
  const auto mainThread = std::this_thread::get_id();
  std::thread::id rewardThread;
  int rewards = 0;
  ASSERT_TRUE(ads()->ShowRewarded(MakeEvent([&] {
                                    ++rewards;
                                    rewardThread = std::this_thread::get_id();
                                  }),
                                  nullptr));
  Device::SetReachabilityOverride(false);
  ASSERT_TRUE(Network::FinishShowing(true));
  Network::DrainWorker();
  EXPECT_TRUE(admob()->marks->isrewardclose);  // the worker has reported
  RunFrames(20);
  EXPECT_EQ(rewards, 0);  // offline: the hand-over waits
  Device::SetReachabilityOverride(true);
  RunFrames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(rewardThread, mainThread);
  RunFrames(5);
  EXPECT_EQ(rewards, 1);
}

// A reward belongs to the show that earned it. An ADMOB video watched offline reports only once
// the connection is back; a request made before then gives that show up. Before, its late report
// ran the later request's reward (which another network had already paid).
TEST_F(AdapterTest, AnAdmobRewardReportedAfterItsShowWasGivenUpPaysNothing) {
  ads()->SetAdsData({.reward = "ADMOB-FAN"});
  RunFrames(2);
  Counted daily, dailyClosed, mission, missionClosed;
  ASSERT_TRUE(ads()->ShowRewarded(daily.Event(), dailyClosed.Event()));
  Device::SetReachabilityOverride(false);
  ASSERT_TRUE(Network::FinishShowing(true));
  Network::DrainWorker();
  RunFrames(2);
  // ADMOB has no video loaded now: FAN shows the next one.
  ASSERT_TRUE(ads()->ShowRewarded(mission.Event(), missionClosed.Event()));
  RunSeconds(1.2f);
  ASSERT_TRUE(Network::FinishShowing(true));
  EXPECT_EQ(mission.runs, 1);
  Device::SetReachabilityOverride(true);
  RunFrames(3);
  EXPECT_EQ(mission.runs, 1) << "the late report is not the mission's";
  EXPECT_EQ(daily.runs, 0) << "nor paid to the show the player gave up";
  EXPECT_EQ(dailyClosed.runs, 0);
  EXPECT_TRUE(Logged("reported after it was given up: its reward is not paid"));
}

// Without a later request, the report that comes late still pays the show that earned it.
TEST_F(AdapterTest, AnAdmobRewardReportedLatePaysItsOwnShow) {
  ads()->SetAdsData({.reward = "ADMOB-FAN"});
  RunFrames(2);
  Counted daily, dailyClosed;
  ASSERT_TRUE(ads()->ShowRewarded(daily.Event(), dailyClosed.Event()));
  Device::SetReachabilityOverride(false);
  ASSERT_TRUE(Network::FinishShowing(true));
  Network::DrainWorker();
  RunFrames(5);
  EXPECT_EQ(daily.runs, 0);
  Device::SetReachabilityOverride(true);
  RunFrames(2);
  EXPECT_EQ(daily.runs, 1);
  EXPECT_EQ(dailyClosed.runs, 0);
}

TEST_F(AdapterTest, AdmobBannerFailureRotatesAfterTenSecondsAndALoadedBannerObeysTheHiddenMark) {
  ads()->isHideBanner = true;
  ads()->SetAdsData({.banner = "ADMOB"});
  RunFrames(3);
  EXPECT_TRUE(admob()->bannerLoaded);
  EXPECT_FALSE(Network::Get("ADMOB").BannerVisible());

  Network::SetScript(DemoAds::Script::NoFill);
  ads()->index = 0;
  ads()->SetAdsData({.banner = "ADMOB-FAN"});
  RunFrames(3);
  EXPECT_FALSE(admob()->bannerLoaded);
  RunSeconds(10.2f);
  EXPECT_EQ(ads()->index, 1);
}

TEST_F(AdapterTest, SecondInitialisationOnlyLogs) {
  const int before = Network::Get("FAN").LoadCount(Format::Interstitial);
  fan()->InitializeAds();
  admob()->InitializeAds();
  EXPECT_EQ(Network::Get("FAN").LoadCount(Format::Interstitial), before);
  EXPECT_GE(CountLogged("Fan : -"), 2);
}

TEST_F(AdapterTest, UnityLoadsByItselfAndAgainAfterEachShow) {
  // The test has asked for no load, so these ads come from the adapter's own start-up.
  EXPECT_TRUE(unity()->IsInterstitialAvailable());
  EXPECT_TRUE(unity()->IsRewardVideoAvailable());
  EXPECT_FALSE(unity()->IsBannerAvailable());  // no banner placement is set
  ASSERT_TRUE(unity()->ShowIntersitial(nullptr));
  // Showing uses up the loaded ad. The next one becomes available only after the show has ended,
  // and a skipped ending is enough for that.
  EXPECT_FALSE(unity()->IsInterstitialAvailable());
  ASSERT_TRUE(Network::FinishShowing(false));
  RunFrames(2);
  EXPECT_TRUE(unity()->IsInterstitialAvailable());
}

}  // namespace
