// The UNITY adapter: placements map to the SDK's formats, and each show reports one result.
#include "services/ads_network/unity_ads_controller.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "services/services/ads_controller.h"

namespace Tolvane::AdsNetwork {

using DemoAds::Format;

void UnityAdsController::Start() { InitializeAds(); }

// There is no guard against a second call: each one passes the id to the SDK again. No loads are
// requested here, and the inherited load methods do nothing.
void UnityAdsController::InitializeAds() {
  Log::Info("Unity : " + unityAdsId + " banner '" + bannerPlacement + "' video '" + videoAdPlacement +
            "' rewarded '" + rewardedVideoAdPlacement + "'");
  Sdk().Initialize(unityAdsId);  // test mode off: the demo network has only one mode
}

// An empty placement switches the format off, whatever the SDK has loaded; the two full-screen
// checks follow the same rule.
bool UnityAdsController::IsBannerAvailable() {
  return !bannerPlacement.empty() && Sdk().IsLoaded(Format::Banner);
}

bool UnityAdsController::ShowBanner() {
  if (!IsBannerAvailable()) return false;
  Sdk().ShowBanner(DemoAds::BannerPosition::Top);
  return true;
}

void UnityAdsController::HideBanner() { Sdk().DestroyBanner(); }

bool UnityAdsController::IsInterstitialAvailable() {
  return !videoAdPlacement.empty() && Sdk().IsLoaded(Format::Interstitial);
}

bool UnityAdsController::ShowIntersitial(AdEvent onCloseEvent) {
  onIntersitialClose = std::move(onCloseEvent);
  if (!IsInterstitialAvailable()) return false;
  Log::Info("Show interstitial UNITY");
  Ref<UnityAdsController> self(this);
  const bool shown = Sdk().ShowInterstitial([self] {
    if (UnityAdsController* unity = self.Get()) Run(unity->onIntersitialClose);  // skipped or finished
  });
  // The SDK can still refuse after the readiness check has passed; the caller then gets false, as
  // it does when no ad was ready.
  if (!shown) Log::Error("The ad failed to be shown.");
  return shown;
}

bool UnityAdsController::IsRewardVideoAvailable() {
  return !rewardedVideoAdPlacement.empty() && Sdk().IsLoaded(Format::Rewarded);
}

bool UnityAdsController::ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) {
  onRewardedComplete = std::move(onCompletedEvent);
  onRewardClose = std::move(onCloseEvent);
  if (!IsRewardVideoAvailable()) return false;
  Log::Info("Show rewarded video UNITY");
  Ref<UnityAdsController> self(this);
  // The show runs the events it was started with, whatever a later request leaves behind.
  const bool shown = Sdk().ShowRewarded(
      nullptr, [self, completed = onRewardedComplete, closed = onRewardClose](bool finished) {
        if (!self.Get()) return;
        if (finished) {
          if (completed) {
            if (auto* ads = Services::AdsController::instance.get()) ads->lastTimeShowAds = Time::time;
            Run(completed);
          }
        } else {
          Run(closed);
        }
      });
  if (!shown) Log::Error("The ad failed to be shown.");
  return shown;
}

}  // namespace Tolvane::AdsNetwork
