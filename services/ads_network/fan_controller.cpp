// The FAN adapter: its SDK reports on the main thread, so each handler acts at once.
#include "services/ads_network/fan_controller.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "services/services/ads_controller.h"

namespace Tolvane::AdsNetwork {

using DemoAds::Format;

namespace {
void RestartInterstitialClock() {
  if (auto* ads = Services::AdsController::instance.get()) ads->lastTimeShowAds = Time::time;
}
}  // namespace

void FanController::Start() { InitializeAds(); }

void FanController::InitializeAds() {
  Log::Info("Fan : -" + bannerId + "-" + interstitialId + "-" + rewardedVideoId + "-");
  if (initialized) return;
  // The network has no app id of its own: it is there when any placement is set.
  Sdk().Initialize(bannerId + interstitialId + rewardedVideoId);
  if (!interstitialId.empty()) LoadInterstitial();
  if (!rewardedVideoId.empty()) LoadRewardedVideo();
  initialized = true;
}

void FanController::LoadBanner() {
  if (bannerId.empty()) return;
  Log::Info("FAN  Start Loading Banner");
  // Only one banner view is kept, so an existing one is destroyed before the next is requested.
  if (bannerAd) Sdk().DestroyBanner();
  bannerAd = true;
  // The handler holds a Ref and checks it before use, because the answer can come after this
  // component is gone.
  Ref<FanController> self(this);
  Sdk().Load(Format::Banner, bannerId, [self](bool ok, const std::string&) {
    FanController* fan = self.Get();
    if (!fan) return;
    fan->isFANBannerLoaded = ok;
    if (!ok) fan->Invoke([fan] { fan->BannerLoadError(); }, bannerFailDelay);
  });
}

void FanController::LoadInterstitial() {
  interstitial = true;
  // Each load takes a number and its answer counts only while that number is the latest. If load 2
  // starts before load 1 has answered, the answer of 1 is dropped: it neither sets the loaded flag
  // nor schedules a retry.
  const int load = ++interLoads_;
  Ref<FanController> self(this);
  Sdk().Load(Format::Interstitial, interstitialId, [self, load](bool ok, const std::string&) {
    FanController* fan = self.Get();
    if (!fan || load != fan->interLoads_) return;
    if (ok) {
      fan->currentRetryInterstitial = 0;
      fan->isFANInterLoaded = true;
    } else if (fan->isLoadToFaild && fan->currentRetryInterstitial <= maxRetryCount - 1) {
      // Reached with the count at 0 to 9, so ten failures in a row each bring a new load after 30
      // seconds and the next one ends the retrying until LoadInterstitial is called again.
      ++fan->currentRetryInterstitial;
      fan->Invoke([fan] { fan->LoadInterstitial(); }, reloadTime);
    }
  });
}

void FanController::LoadRewardedVideo() {
  rewardedVideo = true;
  // Counted apart from the interstitial loads, so a new request for one format doesn't cancel the
  // answer of the other.
  const int load = ++rewardLoads_;
  Ref<FanController> self(this);
  Sdk().Load(Format::Rewarded, rewardedVideoId, [self, load](bool ok, const std::string&) {
    FanController* fan = self.Get();
    if (!fan || load != fan->rewardLoads_) return;
    if (ok) {
      fan->currentRetryRewardedVideo = 0;
      fan->isFANRewardLoaded = true;
    } else if (fan->isLoadToFaild && fan->currentRetryRewardedVideo <= maxRetryCount - 1) {
      ++fan->currentRetryRewardedVideo;
      fan->Invoke([fan] { fan->LoadRewardedVideo(); }, reloadTime);
    }
  });
}

bool FanController::IsBannerAvailable() { return isFANBannerLoaded; }

bool FanController::ShowBanner() {
  Log::Info("FAN Show banner");
  if (!IsBannerAvailable()) return false;
  Sdk().ShowBanner(DemoAds::BannerPosition::Top);
  return true;
}

void FanController::HideBanner() {
  Sdk().DestroyBanner();
  // Cleared so that the next LoadBanner doesn't destroy a view that is already gone.
  bannerAd = false;
}

bool FanController::IsInterstitialAvailable() { return isFANInterLoaded; }

bool FanController::ShowIntersitial(AdEvent onCloseEvent) {
  onIntersitialClose = std::move(onCloseEvent);
  if (!IsInterstitialAvailable()) return false;
  Log::Info("Show interstitial FAN");
  Ref<FanController> self(this);
  return Sdk().ShowInterstitial([self] {
    FanController* fan = self.Get();
    if (!fan) return;
    // The flag is cleared before the reload; the other way round, a load answered at once would
    // have its success wiped out.
    fan->isFANInterLoaded = false;
    fan->LoadInterstitial();
    Run(fan->onIntersitialClose);
  });
}

bool FanController::IsRewardVideoAvailable() { return isFANRewardLoaded; }

bool FanController::ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) {
  onRewardedComplete = std::move(onCompletedEvent);
  onRewardClose = std::move(onCloseEvent);
  if (!IsRewardVideoAvailable()) {
    Log::Info("Reward based video ad is not ready yet");
    return false;
  }
  Log::Info("Show rewarded video FAN");
  Ref<FanController> self(this);
  // The show runs the events it was started with, whatever a later request leaves behind.
  return Sdk().ShowRewarded(
      [self, completed = onRewardedComplete] {
        if (self.Get()) Run(completed);
      },
      [self, closed = onRewardClose](bool) {
        FanController* fan = self.Get();
        if (!fan) return;
        fan->isFANRewardLoaded = false;
        RestartInterstitialClock();
        fan->LoadRewardedVideo();
        Run(closed);
      });
}

}  // namespace Tolvane::AdsNetwork
