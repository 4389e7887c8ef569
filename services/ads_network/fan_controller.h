// The FAN adapter: its SDK reports on the main thread, so the handlers act at once.
#pragma once
#include <string>

#include "platform/sdk/demo_ads.h"
#include "services/ads_network/ads_network_controller.h"

namespace Tolvane::AdsNetwork {

class FanController : public ComponentOf<FanController, AdsNetworkController> {
 public:
  static constexpr float reloadTime = 30.0f;
  static constexpr int maxRetryCount = 10;
  static constexpr float bannerFailDelay = 10.0f;

  std::string NetworkKey() const override { return "FAN"; }

  std::string bannerId;
  std::string interstitialId;
  std::string rewardedVideoId;

  bool bannerAd = false;  // a banner view exists
  bool interstitial = false;
  bool rewardedVideo = false;

  bool isFANBannerLoaded = false;
  bool isFANInterLoaded = false;
  bool isFANRewardLoaded = false;
  bool initialized = false;
  bool isLoadToFaild = false;
  int currentRetryInterstitial = 0;
  int currentRetryRewardedVideo = 0;

  void Start() override;

  void InitializeAds() override;
  void LoadBanner() override;
  void LoadInterstitial() override;
  void LoadRewardedVideo() override;
  bool IsBannerAvailable() override;
  bool ShowBanner() override;
  void HideBanner() override;
  bool IsInterstitialAvailable() override;
  bool ShowIntersitial(AdEvent onCloseEvent) override;
  bool IsRewardVideoAvailable() override;
  bool ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) override;
  bool IsFullScreenAdShowing() override { return Sdk().FullScreenShowing(); }

 private:
  DemoAds::Network& Sdk() const { return DemoAds::Network::Get("FAN"); }
  int interLoads_ = 0;   // a newer load makes the answer of an older one moot
  int rewardLoads_ = 0;
};

}  // namespace Tolvane::AdsNetwork
