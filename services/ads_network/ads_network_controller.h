// The base adapter component: every operation does nothing or answers "not available", except
// that a banner load error hands over to the mediation's banner rotation.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/sdk/demo_ads.h"
#include "services/ads_network/i_ad_network.h"

namespace Tolvane::AdsNetwork {

class AdsNetworkController : public Component, public IAdNetwork {
 public:
  // The configuration key of the network ("ADMOB", "FAN", "UNITY"); "" for the base.
  virtual std::string NetworkKey() const { return ""; }

  void InitializeAds() override {}
  void LoadBanner() override {}
  void LoadInterstitial() override {}
  void LoadRewardedVideo() override {}
  void BannerLoadError() override;
  bool IsBannerAvailable() override { return false; }
  bool ShowBanner() override { return false; }
  void HideBanner() override {}
  bool IsInterstitialAvailable() override { return false; }
  bool ShowIntersitial(AdEvent /*onCloseEvent*/) override { return false; }
  bool IsRewardVideoAvailable() override { return false; }
  bool ShowRewarded(AdEvent /*onCompletedEvent*/, AdEvent /*onCloseEvent*/) override { return false; }
  bool IsFullScreenAdShowing() override { return false; }

  // The events of the last show request, kept whether or not the ad could be shown. A rewarded
  // show reports to the events it was started with, never to a later request's.
  AdEvent onIntersitialClose;
  AdEvent onRewardedComplete;
  AdEvent onRewardClose;

 protected:
  static void Run(const AdEvent& event) {
    if (event) event->Invoke();
  }
  // The network's SDK (the demo network of the same key).
  DemoAds::Network& Sdk() const { return DemoAds::Network::Get(NetworkKey()); }
};

}  // namespace Tolvane::AdsNetwork
