// The bridge as game code sees it: forwarding with its fixed results, the flags, rating,
// sharing, social pages, analytics and the native panels' load-by-id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/game_object.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/social.h"
#include "platform/store/preference_store.h"
#include "services/bridge/bridge_controller.h"
#include "services/services/community_controller.h"
#include "services/ui_native_ads.h"
#include "tests/services/services_fixture.h"

namespace fs = std::filesystem;

namespace {

class BridgeTest : public ServicesFixture {
 protected:
  BridgeController* bridge() const { return BridgeController::instance; }
  void ClearNetworks() {
    ads()->SetAdsData({});
    ads()->bannerAdsLit.clear();
    ads()->intersitialAds.clear();
    ads()->rewardedAds.clear();
  }
};

TEST_F(BridgeTest, WithNoNetworkTheInterstitialClosesOnceBeforeItReturnsAndRewardedRunsNothing) {
  RunUntil([this] { return Logged("Banner all Networks :"); });
  ClearNetworks();
  int closes = 0;
  bool returned = false;
  // The flag turns true only after the call below has returned, so an event put off to a later
  // frame would fail the check inside it.
  auto closed = MakeEvent([&] {
    EXPECT_FALSE(returned);
    ++closes;
  });
  EXPECT_FALSE(bridge()->ShowIntersitialAd(false, closed));
  returned = true;
  EXPECT_EQ(closes, 1);
  Counted reward, close;
  EXPECT_FALSE(bridge()->ShowRewardedAd(reward.Event(), close.Event()));
  // Gives a late reward or a second close the time to show up.
  RunFrames(3);
  EXPECT_EQ(reward.runs + close.runs, 0);
  EXPECT_EQ(closes, 1);
}

TEST_F(BridgeTest, AWatchedVideoPaysOnceThroughTheBridge) {
  RunUntil([this] { return Logged("Banner all Networks :"); });
  RunFrames(2);
  Counted reward;
  // Relies on the rewarded list of the start-up record, which is why this test does not clear the
  // networks.
  ASSERT_TRUE(bridge()->ShowRewardedAd(reward.Event(), nullptr));
  EXPECT_TRUE(Logged("=====Rewarded Show success!====="));
  RunSeconds(6);  // the demo video's countdown, then the close button
  ASSERT_TRUE(DemoAds::Network::FinishShowing(true));
  RunFrames(2);
  EXPECT_EQ(reward.runs, 1);
}

// No frame runs between a call and its check: the mark has to change within the call, because the
// banner countdown stops while it is set.
TEST_F(BridgeTest, BannerCallsSetTheHiddenMarkFirst) {
  bridge()->HideBannerAD();
  EXPECT_TRUE(ads()->isHideBanner);
  bridge()->ShowBannerAd();
  EXPECT_FALSE(ads()->isHideBanner);
  EXPECT_TRUE(Logged("=====Banner Hide success!====="));
}

// Only a stored 1 counts as true. A plain test for non-zero would wrongly accept 2 and -1.
TEST_F(BridgeTest, FlagsReadTrueOnlyForAStoredOne) {
  struct Case {
    int stored;
    bool reads;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("IsRewardRateGame", c.stored);
    PlayerPrefs::SetInt("IsFreeContinue", c.stored);
    EXPECT_EQ(bridge()->IsRewardRateGame(), c.reads) << c.stored;
    EXPECT_EQ(bridge()->IsFreeContinue(), c.reads) << c.stored;
  }
  bridge()->SetIsRewardRateGame(true);
  EXPECT_EQ(PlayerPrefs::GetInt("IsRewardRateGame"), 1);
  bridge()->SetIsRewardRateGame(false);
  EXPECT_EQ(PlayerPrefs::GetInt("IsRewardRateGame"), 0);
}

// The four rewards are paid within the calls and do not depend on a page having opened.
TEST_F(BridgeTest, RewardsComeBeforeThePagesOpenEvenWhenNoPageIsSet) {
  const size_t before = Device::OpenedUrls().size();
  Counted rate, fb, insta, twitter;
  bridge()->RateGame(rate.Event());
  bridge()->ShowFacebook(fb.Event());
  bridge()->ShowInstagram(insta.Event());
  bridge()->ShowTwitter(twitter.Event());
  EXPECT_EQ(rate.runs + fb.runs + insta.runs + twitter.runs, 4);
  EXPECT_EQ(Device::OpenedUrls().size(), before);  // no page address is set by default
}

TEST_F(BridgeTest, PagesOpenTheAddressesOfTheBuildSettings) {
  auto* community = hub()->Communnity();
  community->url = "https://store.example/fruitspin";
  community->urlFacebook = "https://social.example/maker";
  const size_t before = Device::OpenedUrls().size();
  // A null reward is allowed here: the page still opens.
  bridge()->RateGame(nullptr);
  bridge()->ShowFacebook(nullptr);
  Settings::Set("developer_page_url", "https://store.example/dev");
  bridge()->Moregames();
  const auto& opened = Device::OpenedUrls();
  // Has to be an ASSERT, because the lines below index into the list and would read past its end
  // if a page were missing.
  ASSERT_EQ(opened.size(), before + 3);
  EXPECT_EQ(opened[before], "https://store.example/fruitspin");
  EXPECT_EQ(opened[before + 1], "https://social.example/maker");
  EXPECT_EQ(opened[before + 2], "https://store.example/dev");
  bridge()->PublishHighScore(12);
  EXPECT_TRUE(Logged("=====Publish Score:12Success====="));
}

// The reward is paid within the call, while the picture and the share sheet follow in later
// frames.
TEST_F(BridgeTest, SharingWritesAFreshScreenshotEachTimeAndOpensTheShareSheet) {
  hub()->Communnity()->url = "https://store.example/fruitspin";
  const std::string path = Device::TemporaryCachePath() + "/shared img.png";
  const size_t before = SocialSdk::ShareSheet::History().size();
  Counted shared;
  bridge()->ShareGame(shared.Event());
  EXPECT_EQ(shared.runs, 1);
  RunFrames(3);
  ASSERT_TRUE(fs::exists(path));
  ASSERT_EQ(SocialSdk::ShareSheet::History().size(), before + 1);
  const auto& share = SocialSdk::ShareSheet::History().back();
  EXPECT_EQ(share.filePath, path);
  EXPECT_EQ(share.subject, "https://store.example/fruitspin");
  EXPECT_EQ(share.text, "GameName");
  // With the first picture gone, the file found after the second share can only be a new one.
  fs::remove(path);
  bridge()->ShareGame(nullptr);
  RunFrames(3);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(SocialSdk::ShareSheet::History().size(), before + 2);
}

TEST_F(BridgeTest, LevelCompleteIsOneAnalyticsEventNamedAfterTheLevel) {
  bridge()->LogLevelComplete(12);
  // The log holds one JSON object per line and the newest is last. If nothing was written, the
  // parse throws on the empty text and the test fails.
  std::ifstream in(Analytics::FilePath());
  std::string line, last;
  while (std::getline(in, line)) last = line;
  const auto j = nlohmann::json::parse(last);
  EXPECT_EQ(j["event"], "level 12");
  EXPECT_TRUE(j["params"].empty());
}

TEST_F(BridgeTest, ASecondBridgeRemovesItself) {
  BridgeController* first = bridge();
  GameObject* second = GameObject::Create("BridgeController");
  second->AddComponent<BridgeController>();
  // Taken while the object still exists. It turns false once the object is destroyed, where the
  // raw pointer would be left dangling.
  Ref<GameObject> secondRef(second);
  RunFrames(2);
  EXPECT_EQ(bridge(), first);
  EXPECT_FALSE(secondRef);
}

// Puts two native panels in the scene with ids 1 and 3, so panels[0] answers to id 1 and panels[1]
// to id 3. The pointers are borrowed from the game objects that carry the components.
class NativeBridgeTest : public ServicesFixture {
 protected:
  void BuildExtra() override {
    for (int id : {1, 3}) {
      GameObject* o = GameObject::Create(GameObject::Def{.name = "panel" + std::to_string(id), .ui = true});
      // Starts inactive, so finding it active later proves that ShowNative switched it on.
      GameObject::Create(
          GameObject::Def{.name = "part", .parent = o->transform(), .active = false, .ui = true});
      panels.push_back(o->AddComponent<UINativeAds>());
      panels.back()->idNative = id;
    }
  }
  std::vector<UINativeAds*> panels;
};

// A load also resets the panels it does not match: loading id 3 clears the success of panel 1 and
// hides the part that was on show.
TEST_F(NativeBridgeTest, LoadNativeReachesEveryPanelAndOnlyTheMatchingOneLoads) {
  RunUntil([this] { return Logged("Banner all Networks :"); });
  RunFrames(2);
  BridgeController::instance->LoadNative(1);
  RunFrames(3);
  ASSERT_TRUE(panels[0]->success);
  BridgeController::instance->ShowNative();
  EXPECT_TRUE(panels[0]->transform()->GetChild(0)->gameObject()->activeSelf());
  BridgeController::instance->LoadNative(3);
  RunFrames(3);
  EXPECT_TRUE(panels[1]->success);
  EXPECT_FALSE(panels[0]->success);
  EXPECT_FALSE(panels[0]->transform()->GetChild(0)->gameObject()->activeSelf());
}

}  // namespace
