// The ADMOB adapter: loads, shows and the per-frame hand-over of what its SDK reported on the
// worker thread.
#include "services/ads_network/admob_controller.h"

#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "services/services/ads_controller.h"

namespace Tolvane::AdsNetwork {

using DemoAds::Format;

void AdmobController::Start() { InitializeAds(); }

// A repeated call only logs the ids, because `initialized` stops it before the SDK is touched. No
// banner is requested here; that waits for a call to LoadBanner.
void AdmobController::InitializeAds() {
  Log::Info("Admob : " + appId + "-" + bannerId + "-" + interstitialId + "-" + rewardedVideoId + "-" +
            nativeId);
  if (initialized) return;
  // The SDK's iOS option that pauses the app in the background has nothing to switch here.
  Sdk().Initialize(appId);
  if (!interstitialId.empty()) LoadInterstitial();
  if (!rewardedVideoId.empty()) {
    // Set here and not in LoadRewardedVideo; without it IsRewardVideoAvailable would answer false
    // even with an ad loaded.
    rewardedVideo = true;
    LoadRewardedVideo();
  }
  initialized = true;
}

// A new request makes the banner unavailable until Update takes the success mark, so
// IsBannerAvailable turns true in the frame step and not at the moment the SDK reports.
void AdmobController::LoadBanner() {
  if (bannerId.empty()) return;
  bannerView = true;
  bannerLoaded = false;
  auto m = marks.ptr;
  Sdk().Load(Format::Banner, bannerId, [m](bool ok, const std::string&) {
    if (ok)
      m->bannerLoadedMark = true;
    else
      m->bannerFailedMark = true;
  });
}

void AdmobController::LoadInterstitial() {
  interstitial = true;
  auto m = marks.ptr;
  Sdk().Load(Format::Interstitial, interstitialId, [m](bool ok, const std::string&) {
    if (ok)
      m->interstitialLoaded = true;
    else
      m->interstitialFailedToLoad = true;
  });
}

void AdmobController::LoadRewardedVideo() {
  Log::Info("Admob load rewarded video " + rewardedVideoId);
  auto m = marks.ptr;
  Sdk().Load(Format::Rewarded, rewardedVideoId, [m](bool ok, const std::string&) {
    if (ok)
      m->rewardedLoaded = true;
    else
      m->rewardedVideoFailedToLoad = true;
  });
}

bool AdmobController::IsBannerAvailable() { return bannerView && bannerLoaded; }

bool AdmobController::ShowBanner() {
  Log::Info("Admob show banner");
  if (!IsBannerAvailable()) return false;
  Services::AdsController::SetBannerShowed(true);
  Sdk().ShowBanner(DemoAds::BannerPosition::Bottom);
  return true;
}

void AdmobController::HideBanner() { Sdk().HideBanner(); }

// Readiness is asked of the SDK directly and doesn't wait for Update; the interstitialLoaded mark
// only resets the retry count.
bool AdmobController::IsInterstitialAvailable() {
  return interstitial && Sdk().IsLoaded(Format::Interstitial);
}

// The event is not run from the SDK's report: that sets a mark, and Update runs the event on the
// main thread after asking for the next ad.
bool AdmobController::ShowIntersitial(AdEvent onCloseEvent) {
  onIntersitialClose = std::move(onCloseEvent);
  if (!IsInterstitialAvailable()) return false;
  Log::Info("Show interstitial ADMOB");
  auto m = marks.ptr;
  return Sdk().ShowInterstitial([m] { m->isinterstitialclosed = true; });
}

bool AdmobController::IsRewardVideoAvailable() { return rewardedVideo && Sdk().IsLoaded(Format::Rewarded); }

bool AdmobController::ShowRewarded(AdEvent onCompletedEvent, AdEvent onCloseEvent) {
  onRewardedComplete = std::move(onCompletedEvent);
  onRewardClose = std::move(onCloseEvent);
  if (awaitedShow_ != 0) {
    Log::Info("Admob rewarded video " + std::to_string(awaitedShow_) +
              " is given up: a new request came before its report");
    awaitedShow_ = 0;
  }
  if (!IsRewardVideoAvailable()) {
    Log::Info("Reward based video ad is not ready yet");
    return false;
  }
  Log::Info("Show rewarded video ADMOB");
  auto m = marks.ptr;
  const int show = ++rewardShows_;
  const bool shown = Sdk().ShowRewarded(
      [m, show] {
        m->rewardShow = show;
        m->isrewardcompleted = true;
      },
      [m, show](bool) {
        m->rewardShow = show;
        m->isrewardclose = true;
      });
  if (shown) {
    awaitedShow_ = show;
    showCompleted_ = onRewardedComplete;
    showClosed_ = onRewardClose;
  }
  return shown;
}

void AdmobController::DeliverRewarded() {
  Log::Info("Admob rewarded video closed");
  LoadRewardedVideo();
  const bool earned = marks->isrewardcompleted.exchange(false);
  const int show = marks->rewardShow;
  if (show != awaitedShow_) {
    Log::Info("Admob rewarded video " + std::to_string(show) +
              " reported after it was given up: " + (earned ? "its reward is not paid" : "nothing runs"));
    return;
  }
  awaitedShow_ = 0;
  const AdEvent completed = std::exchange(showCompleted_, nullptr);
  const AdEvent closed = std::exchange(showClosed_, nullptr);
  if (earned) {
    Log::Info("Admob reward earned");
    if (completed) {
      if (auto* ads = Services::AdsController::instance.get()) ads->lastTimeShowAds = Time::time;
      Run(completed);
    }
  } else {
    Run(closed);
  }
}

void AdmobController::InitNative() {
  Log::Info(std::string("na ") + (nativeAd ? nativeAd->headline : "null"));
  // With no native id nothing is requested, and neither nativeDone nor nativeFail is called.
  if (nativeId.empty()) return;
  auto m = marks.ptr;
  Sdk().LoadNative(nativeId, [m](bool ok, DemoAds::NativeAd ad, std::string error) {
    // Ad and mark are written under one lock, so once Update has seen the mark, DeliverNative
    // finds the whole ad to copy.
    std::lock_guard lock(m->mutex);
    if (ok) {
      m->nativeAd = std::move(ad);
      m->unifiedNativeAdLoaded = true;
    } else {
      m->nativeError = std::move(error);
      m->nativeFailedMark = true;
    }
  });
}

void AdmobController::LoadNativeAds(GameObject* iconObject, GameObject* mainImgObject,
                                    GameObject* callActionObject,
                                    std::function<void(const Services::NativeAdsModel&)> done,
                                    std::function<void()> fail) {
  // Stored before the request because the answer is handled later, from Update. There is one set
  // of targets and callbacks, so a second call before the answer replaces the first caller's.
  registerIconObject = iconObject;
  registerMainImgObject = mainImgObject;
  registerCallActionObject = callActionObject;
  nativeDone = std::move(done);
  nativeFail = std::move(fail);
  InitNative();
}

void AdmobController::DeliverNative() {
  {
    std::lock_guard lock(marks->mutex);
    // Copied under the lock and used after its release, so the panel callback and the SDK calls
    // below don't hold up the worker thread.
    nativeAd = marks->nativeAd;
  }
  if (!nativeAd) return;
  Log::Info("Unified Native ad loaded.");
  Services::NativeAdsModel model;
  model.title = nativeAd->headline;
  model.body = nativeAd->body;
  model.advertiserName = nativeAd->advertiser;
  if (!nativeAd->images.empty()) model.mainImg = nativeAd->images.front();
  model.iconAds = nativeAd->icon;
  model.price = nativeAd->price;
  model.star = nativeAd->starRating;
  model.storeName = nativeAd->store;
  model.callToActionText = nativeAd->callToAction;
  model.adChoice = nativeAd->adChoicesLogo;
  if (nativeDone) nativeDone(model);
  Log::Info("Success native callback");
  // Touches on the icon and the action count as touches on the ad once the network has taken
  // them; the log says which it took. A banner-shaped panel has no main image, and its action
  // is registered all the same.
  if (GameObject* icon = registerIconObject.Get())
    Log::Info(Sdk().RegisterNativeView(*nativeAd, icon) ? "Success to register icon image ad asset"
                                                        : "Handle failure to register ad asset");
  if (GameObject* action = registerCallActionObject.Get())
    Log::Info(Sdk().RegisterNativeView(*nativeAd, action) ? "Success to register action ad asset"
                                                          : "Handle failure to register ad asset");
}

void AdmobController::Update() {
  // Reports that reach the engine or a panel are handed over even while offline.
  if (marks->bannerLoadedMark.exchange(false)) {
    Log::Info("Admob banner loaded");
    currentRetryBanner = 0;
    bannerLoaded = true;
    if (auto* ads = Services::AdsController::instance.get(); ads && ads->isHideBanner) HideBanner();
  }
  if (marks->bannerFailedMark.exchange(false)) {
    bannerLoaded = false;
    Invoke([this] { BannerLoadError(); }, bannerFailDelay);
  }
  if (marks->nativeFailedMark.exchange(false)) {
    std::string error;
    {
      std::lock_guard lock(marks->mutex);
      error = marks->nativeError;
    }
    Log::Info("Native ad failed to load: " + error);
    if (nativeFail) nativeFail();
  }
  if (marks->interstitialLoaded.exchange(false)) currentRetryInterstitial = 0;
  if (marks->rewardedLoaded.exchange(false)) currentRetryRewardedVideo = 0;

  if (!Device::InternetReachable()) return;

  if (marks->interstitialFailedToLoad.exchange(false) && isLoadToFaild &&
      currentRetryInterstitial < maxRetryCount) {
    ++currentRetryInterstitial;
    Invoke([this] { LoadInterstitial(); }, reloadTime);
  }
  if (marks->rewardedVideoFailedToLoad.exchange(false) && isLoadToFaild &&
      currentRetryRewardedVideo < maxRetryCount) {
    ++currentRetryRewardedVideo;
    Invoke([this] { LoadRewardedVideo(); }, reloadTime);
  }
  if (marks->isinterstitialclosed.exchange(false)) {
    Log::Info("Admob interstitial closed");
    LoadInterstitial();
    Run(onIntersitialClose);
  }
  if (marks->isrewardclose.exchange(false)) DeliverRewarded();
  if (marks->unifiedNativeAdLoaded.exchange(false)) DeliverNative();
}

}  // namespace Tolvane::AdsNetwork
