// The mediation on the headless clock: list building, the first-request rule, the timing modes,
// the rewarded walk, the banner countdown and rotation, and the connectivity watch.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "tests/services/services_fixture.h"

using Tolvane::Services::AdsController;

namespace {

class MediationTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // The hub applies the local record at start (no lookup address is set); wait for it so the
    // test's own configuration is the last one.
    ASSERT_TRUE(RunUntil([this] { return Logged("Banner all Networks :"); }));
    RunFrames(2);
  }
  void Apply(const std::string& inter, int mode, float def = 45, float next = 10, float replay = 15,
             int first = 0, const std::string& reward = "FAN", const std::string& banner = "") {
    ads()->SetAdsData({.banner = banner,
                       .inter = inter,
                       .reward = reward,
                       .remoteAds = mode,
                       .timeIntersitialDefault = def,
                       .timeShowAdsNext = next,
                       .timeShowAdsReplay = replay,
                       .openAdsOnAwake = first});
    RunFrames(2);  // the networks load (no delay here)
  }
  // Closes the interstitial on screen and lets its network load the next one.
  void CloseAd() {
    ASSERT_TRUE(DemoAds::Network::FinishShowing(false));
    RunFrames(2);
  }
  bool Request(bool isNext, Counted* closed = nullptr) {
    return ads()->ShowIntersitial(isNext, closed ? closed->Event() : nullptr);
  }
  // Uses up the run's first request (it never looks at the clock).
  void SpendFirstRequest() { ASSERT_FALSE(Request(true)); }
};

TEST_F(MediationTest, ListsKeepKnownKeysInOrderAndSkipTheRest) {
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  } cases[] = {
      {"ADMOB-FAN-UNITY", {"ADMOB", "FAN", "UNITY"}},
      {"FAN-APPLOVIN-admob", {"FAN"}},
      {"ADMOB--FAN", {"ADMOB", "FAN"}},
      {"UNITY-UNITY", {"UNITY", "UNITY"}},
      {"-", {}},
      {"OFF", {}},
  };
  for (const auto& c : cases) {
    ads()->SetAdsData({.banner = c.text, .inter = c.text, .reward = c.text});
    EXPECT_EQ(AdsController::Keys(ads()->bannerAdsLit), c.keys) << c.text;
    EXPECT_EQ(AdsController::Keys(ads()->intersitialAds), c.keys) << c.text;
    EXPECT_EQ(AdsController::Keys(ads()->rewardedAds), c.keys) << c.text;
  }
  EXPECT_EQ(AdsController::GetType("APPLOVIN"), AdsController::AdType::Applovin);
  EXPECT_EQ(AdsController::GetType("Fan"), AdsController::AdType::Off);
}

TEST_F(MediationTest, ApplyingStoresTheTimingsAndAnEmptyNativeKeepsTheOldOne) {
  ads()->SetAdsData({.native = "ADMOB",
                     .remoteAds = 2,
                     .timeIntersitialDefault = 30,
                     .timeShowAdsNext = 5,
                     .timeShowAdsReplay = 7,
                     .openAdsOnAwake = 1});
  ads()->SetAdsData(
      {.remoteAds = 3, .timeIntersitialDefault = 31, .timeShowAdsNext = 6, .timeShowAdsReplay = 8});
  EXPECT_EQ(ads()->nativeAdsValue, "ADMOB");
  EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds"), 3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimeShowAdDefault"), 31);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimeShowAdNext"), 6);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimeShowAdReplay"), 8);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenAdsOnAwake"), 0);
  EXPECT_TRUE(ads()->intersitialAds.empty());
}

TEST_F(MediationTest, FirstRequestShowsOnlyWhenOpenAdsOnAwakeIsOne) {
  Apply("FAN", 1, 45, 10, 15, /*first=*/0);
  Counted closed;
  EXPECT_FALSE(Request(true, &closed));
  // No frame has run since the request, so a refusal runs the close event inside the call and the
  // caller's flow can continue.
  EXPECT_EQ(closed.runs, 1);
  EXPECT_TRUE(ads()->startShow);
  // The chance is used up: at once after, the clock rules (45 s have not passed).
  EXPECT_FALSE(Request(true));
}

// Mode two later picks the 10 or 15 second wait, yet the ad shown by the first request arms the
// default 45.
TEST_F(MediationTest, FirstRequestWithOpenAdsOnAwakeShowsAtOnceAndArmsTheDefaultWait) {
  Apply("FAN", 2, 45, 10, 15, /*first=*/1);
  Counted closed;
  EXPECT_TRUE(Request(true, &closed));
  EXPECT_EQ(closed.runs, 0);
  EXPECT_EQ(DemoAds::Network::Showing(), "FAN");
  EXPECT_FLOAT_EQ(ads()->timeShowAdsFinal, 45);
  CloseAd();
  EXPECT_EQ(closed.runs, 1);  // the network closes it
}

// An empty list costs the first request its chance even with the flag at 1, and a second record
// with the flag at 1 does not give it back.
TEST_F(MediationTest, FirstRequestBeforeAnyNetworkIsUsedUp) {
  Apply("", 1, 45, 10, 15, 1);
  Counted closed;
  EXPECT_FALSE(Request(true, &closed));
  EXPECT_EQ(closed.runs, 1);
  Apply("FAN", 1, 45, 10, 15, 1);
  EXPECT_FALSE(Request(true));  // the clock was just restarted by the new record
}

// Both request kinds obey the same 45 seconds here. The refusals at +40 and +44.9 must not restart
// the clock, or the request at +45.05 would be refused as well. The times sit just beside 45, so
// no check depends on how an exact tie is decided.
TEST_F(MediationTest, ModeOneWaitsTheDefaultIntervalSinceTheLastShownAd) {
  Apply("FAN", 1, 45);
  SpendFirstRequest();
  AdvanceClockTo(100);
  ASSERT_TRUE(Request(true));
  const float shownAt = ads()->lastTimeShowAds;
  CloseAd();
  AdvanceClockTo(shownAt + 40);
  Counted closed;
  EXPECT_FALSE(Request(false, &closed));
  EXPECT_EQ(closed.runs, 1);
  AdvanceClockTo(shownAt + 44.9f);
  EXPECT_FALSE(Request(true));
  AdvanceClockTo(shownAt + 45.05f);
  EXPECT_TRUE(Request(true));
}

// In this mode the first request after a shown ad is refused even when much time has passed: it
// arms a wait that starts at that request. For a replay request 30 seconds after the ad, the next
// ad can come 45 seconds after the last one, 30 plus the armed 15.
TEST_F(MediationTest, ModeTwoArmsTheWaitOfTheRequestKindAfterEachShownAd) {
  for (bool isNext : {true, false}) {
    SCOPED_TRACE(isNext ? "next" : "replay");
    Apply("FAN", 2, 45, 10, 15);
    // On the second pass the first request is long spent. Another one here would arm the 10 second
    // wait before the 20 second jump, and the refusal asserted below would become a shown ad.
    if (!ads()->startShow) SpendFirstRequest();
    AdvanceClockTo(Time::time + 20);
    // After the record the first later request arms a wait; let it pass and show one.
    ASSERT_FALSE(Request(true));
    AdvanceClockTo(Time::time + 10.05f);
    ASSERT_TRUE(Request(true));
    const float shownAt = ads()->lastTimeShowAds;
    CloseAd();
    AdvanceClockTo(shownAt + 30);
    EXPECT_FALSE(Request(isNext));
    const float armedAt = ads()->lastTimeShowAds;
    const float wait = isNext ? 10.0f : 15.0f;
    EXPECT_FLOAT_EQ(ads()->timeShowAdsFinal, wait);
    // Shows that the wait starts at the refused request. Counted from the ad, 30 seconds would
    // already have outlasted either wait.
    EXPECT_GT(armedAt, shownAt + 29);
    AdvanceClockTo(armedAt + 5);
    EXPECT_FALSE(Request(true));
    AdvanceClockTo(armedAt + wait - 0.1f);
    EXPECT_FALSE(Request(true));
    AdvanceClockTo(armedAt + wait + 0.05f);
    EXPECT_TRUE(Request(!isNext));  // the armed wait counts, not the kind of this request
    CloseAd();
  }
}

TEST_F(MediationTest, OtherModesKeepTheLastWaitSoEveryLaterRequestMayShow) {
  Apply("FAN", 0);
  SpendFirstRequest();
  // Moves the clock on, so the request does not rest on an elapsed time of zero.
  RunFrames(1);
  EXPECT_TRUE(Request(true));
  CloseAd();
  EXPECT_TRUE(Request(false));
  EXPECT_FLOAT_EQ(ads()->timeShowAdsFinal, 0);
}

TEST_F(MediationTest, InterstitialFallsThroughTheListToTheFirstNetworkThatShows) {
  Settings::Set("ADMOB_fill_rate", 0.0);
  // Loads again after the rate fell to zero, so this network's latest load is one that found no
  // ad.
  ads()->Admob()->LoadInterstitial();
  Apply("ADMOB-UNITY-FAN", 0);
  SpendFirstRequest();
  Counted closed;
  EXPECT_TRUE(Request(true, &closed));
  EXPECT_EQ(DemoAds::Network::Showing(), "UNITY");
  // Each adapter asked keeps the event; only the one that shows runs it.
  EXPECT_EQ(ads()->Admob()->onIntersitialClose.get(), ads()->UnityAds()->onIntersitialClose.get());
  CloseAd();
  // Two adapters hold the same event by now, so a count of 2 would mean that the skipped one ran
  // it too.
  EXPECT_EQ(closed.runs, 1);
}

// A finished video runs the reward event and not the close event. When no network is ready neither
// runs, unlike a refused interstitial, so the caller has to act on the false result.
TEST_F(MediationTest, RewardedWalkTakesTheFirstReadyNetworkAndNoneMeansNoEvents) {
  Settings::Set("FAN_fill_rate", 0.0);
  fan()->LoadRewardedVideo();
  Apply("", 1, 45, 10, 15, 0, "FAN-UNITY");
  Counted done, closed;
  EXPECT_TRUE(ads()->ShowRewarded(done.Event(), closed.Event()));
  EXPECT_EQ(DemoAds::Network::Showing(), "UNITY");
  ASSERT_TRUE(DemoAds::Network::FinishShowing(true));
  RunFrames(1);
  EXPECT_EQ(done.runs, 1);
  EXPECT_EQ(closed.runs, 0);

  // The zero fill rate set above still holds, so a list of FAN alone has nothing to show.
  Apply("", 1, 45, 10, 15, 0, "FAN");
  Counted done2, closed2;
  EXPECT_FALSE(ads()->ShowRewarded(done2.Event(), closed2.Event()));
  RunFrames(2);
  EXPECT_EQ(done2.runs + closed2.runs, 0);
}

// At 200 the 45 second wait is long over, so only the restart by the video can explain the refusal
// 44 seconds after its end.
TEST_F(MediationTest, AFinishedRewardedVideoRestartsTheInterstitialClock) {
  Apply("FAN", 1, 45, 10, 15, 0, "UNITY");
  SpendFirstRequest();
  AdvanceClockTo(200);
  Counted done;
  ASSERT_TRUE(ads()->ShowRewarded(done.Event(), nullptr));
  ASSERT_TRUE(DemoAds::Network::FinishShowing(true));
  RunFrames(1);
  ASSERT_EQ(done.runs, 1);
  const float endedAt = ads()->lastTimeShowAds;
  EXPECT_GE(endedAt, 200);
  AdvanceClockTo(endedAt + 44);
  EXPECT_FALSE(Request(true));
  AdvanceClockTo(endedAt + 45.05f);
  EXPECT_TRUE(Request(true));
}

TEST_F(MediationTest, BannerShowsAfterFiveOnlineUnhiddenSecondsThenTheCountdownStops) {
  AdsController::isBannerShowed = false;
  AdsController::timeWaitShowBanner = 5;
  ads()->SetAdsData({.banner = "FAN"});
  ads()->isHideBanner = true;
  RunSeconds(6);
  EXPECT_FALSE(AdsController::isBannerShowed);  // hidden: no countdown
  ads()->isHideBanner = false;
  Device::SetReachabilityOverride(false);
  RunSeconds(6);
  EXPECT_FALSE(AdsController::isBannerShowed);  // offline: no countdown
  Device::SetReachabilityOverride(true);
  RunSeconds(4.9f);
  EXPECT_FALSE(AdsController::isBannerShowed);
  RunSeconds(0.2f);
  EXPECT_TRUE(AdsController::isBannerShowed);
  EXPECT_TRUE(DemoAds::Network::Get("FAN").BannerVisible());
  EXPECT_EQ(CountLogged("Call show banner"), 1);
  RunSeconds(25);
  EXPECT_EQ(CountLogged("Call show banner"), 1);
}

TEST_F(MediationTest, AFailedBannerMovesToTheNextNetworkTenSecondsLaterAndWraps) {
  DemoAds::Network::SetScript(DemoAds::Script::NoFill);
  ads()->index = 0;
  const int fanBefore = DemoAds::Network::Get("FAN").LoadCount(DemoAds::Format::Banner);
  ads()->SetAdsData({.banner = "FAN-ADMOB"});
  RunFrames(2);
  EXPECT_EQ(DemoAds::Network::Get("FAN").LoadCount(DemoAds::Format::Banner), fanBefore + 1);
  const int admobBefore = DemoAds::Network::Get("ADMOB").LoadCount(DemoAds::Format::Banner);
  RunSeconds(9.8f);
  EXPECT_EQ(DemoAds::Network::Get("ADMOB").LoadCount(DemoAds::Format::Banner), admobBefore);
  RunSeconds(0.4f);
  EXPECT_EQ(ads()->index, 1);
  EXPECT_EQ(DemoAds::Network::Get("ADMOB").LoadCount(DemoAds::Format::Banner), admobBefore + 1);
  RunSeconds(10.3f);
  EXPECT_EQ(ads()->index, 0);
  EXPECT_EQ(DemoAds::Network::Get("FAN").LoadCount(DemoAds::Format::Banner), fanBefore + 2);
}

TEST_F(MediationTest, GoingOfflineLogsOnceAndComingBackReloadsEveryInterstitialAndRewardedNetwork) {
  Apply("FAN-ADMOB", 1, 45, 10, 15, 0, "UNITY-FAN");
  auto loads = [](const char* key, DemoAds::Format f) { return DemoAds::Network::Get(key).LoadCount(f); };
  // Read after Apply, so the loads made by the record itself are not counted as reloads.
  const int fanInter = loads("FAN", DemoAds::Format::Interstitial);
  const int admobInter = loads("ADMOB", DemoAds::Format::Interstitial);
  const int fanReward = loads("FAN", DemoAds::Format::Rewarded);
  Device::SetReachabilityOverride(false);
  // Many frames pass in each state, so a message or reload repeated every frame would break the
  // exact counts below.
  RunFrames(30);
  EXPECT_EQ(CountLogged("Mat mang roi con dau!!!!!!!!!!!!!"), 1);
  Device::SetReachabilityOverride(true);
  RunFrames(30);
  EXPECT_EQ(CountLogged("Co mang roi LOAD lai thoi!!!!!!!!!!!!!"), 1);
  EXPECT_EQ(loads("FAN", DemoAds::Format::Interstitial), fanInter + 1);
  EXPECT_EQ(loads("ADMOB", DemoAds::Format::Interstitial), admobInter + 1);
  EXPECT_EQ(loads("FAN", DemoAds::Format::Rewarded), fanReward + 1);
}

// Twelve refused requests overfill the ten places, and the newest entry stands at the back.
TEST_F(MediationTest, DecisionsKeepTheLastTenWithTheirReasons) {
  Apply("FAN", 1, 45);
  for (int i = 0; i < 12; ++i) Request(true);
  ASSERT_EQ(ads()->Decisions().size(), 10u);
  EXPECT_NE(ads()->Decisions().back().reason.find("waiting"), std::string::npos);
  EXPECT_FALSE(ads()->Decisions().back().shown);
}

}  // namespace
