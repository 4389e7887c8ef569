// The interface every advertising network adapter offers the mediation.
#pragma once
#include "platform/ui/unity_event.h"

namespace Tolvane::AdsNetwork {

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  virtual void InitializeAds() = 0;
  virtual void LoadBanner() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void BannerLoadError() = 0;
  virtual bool IsBannerAvailable() = 0;
  virtual bool ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual bool ShowIntersitial(AdEvent onCloseEvent) = 0;
  virtual bool IsRewardVideoAvailable() = 0;
  virtual bool ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) = 0;
  // Whether this network's interstitial or rewarded video covers the screen now.
  virtual bool IsFullScreenAdShowing() = 0;
};

}  // namespace Tolvane::AdsNetwork
