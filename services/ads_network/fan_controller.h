// The FAN adapter: its SDK reports on the main thread, so the handlers act at once.
#pragma once
#include <string>

#include "platform/sdk/demo_ads.h"
#include "platform/sdk/network_keys.h"
#include "services/ads_network/retrying_network_controller.h"

namespace Tolvane::AdsNetwork {

class FanController : public ComponentOf<FanController, RetryingNetworkController> {
 public:
  std::string NetworkKey() const override { return std::string(NetworkKeys::kFan); }

  bool bannerAd = false;  // a banner view exists
  bool isFANBannerLoaded = false;
  bool isFANInterLoaded = false;
  bool isFANRewardLoaded = false;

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
  int interLoads_ = 0;  // a newer load makes the answer of an older one moot
  int rewardLoads_ = 0;
};

}  // namespace Tolvane::AdsNetwork
