// The UNITY adapter: readiness by placement and one show call with a result (failed, skipped,
// finished); the SDK loads its ads by itself.
#pragma once
#include <string>

#include "platform/sdk/demo_ads.h"
#include "platform/sdk/network_keys.h"
#include "services/ads_network/ads_network_controller.h"

namespace Tolvane::AdsNetwork {

class UnityAdsController : public ComponentOf<UnityAdsController, AdsNetworkController> {
 public:
  std::string NetworkKey() const override { return std::string(NetworkKeys::kUnity); }

  std::string unityAdsId;
  std::string bannerPlacement;
  std::string videoAdPlacement = "video";
  std::string rewardedVideoAdPlacement = "rewardedVideo";

  void Start() override;

  void InitializeAds() override;
  bool IsBannerAvailable() override;
  bool ShowBanner() override;
  void HideBanner() override;
  bool IsInterstitialAvailable() override;
  bool ShowIntersitial(AdEvent onCloseEvent) override;
  bool IsRewardVideoAvailable() override;
  bool ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) override;
  bool IsFullScreenAdShowing() override { return Sdk().FullScreenShowing(); }
};

}  // namespace Tolvane::AdsNetwork
