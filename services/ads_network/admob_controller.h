// The ADMOB adapter. Its SDK reports on a worker thread, so the handlers only set marks and the
// per-frame step acts on them on the main thread (and waits while the device is offline).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/sdk/demo_ads.h"
#include "platform/sdk/network_keys.h"
#include "services/ads_network/retrying_network_controller.h"
#include "services/services/native_ads_model.h"

namespace Tolvane::AdsNetwork {

// What the worker-thread handlers leave for the per-frame step. Shared with the handlers so a
// late report after the adapter is gone touches nothing else.
struct AdmobMarks {
  std::atomic<bool> isinterstitialclosed{false};
  std::atomic<bool> isrewardclose{false};
  std::atomic<bool> isrewardcompleted{false};
  std::atomic<int> rewardShow{0};  // the number of the rewarded show the two marks above report
  std::atomic<bool> interstitialFailedToLoad{false};
  std::atomic<bool> rewardedVideoFailedToLoad{false};
  std::atomic<bool> unifiedNativeAdLoaded{false};
  std::atomic<bool> interstitialLoaded{false};
  std::atomic<bool> rewardedLoaded{false};
  std::atomic<bool> bannerLoadedMark{false};
  std::atomic<bool> bannerFailedMark{false};
  std::atomic<bool> nativeFailedMark{false};
  std::mutex mutex;  // guards the two fields below
  std::optional<DemoAds::NativeAd> nativeAd;
  std::string nativeError;
};

class AdmobController : public ComponentOf<AdmobController, RetryingNetworkController> {
 public:
  std::string NetworkKey() const override { return std::string(NetworkKeys::kAdmob); }

  std::string appId;
  std::string nativeId;

  // The SDK objects: whether each exists (the demo SDK holds the ad itself).
  bool bannerView = false;
  std::optional<DemoAds::NativeAd> nativeAd;

  Ref<GameObject> registerIconObject;
  Ref<GameObject> registerMainImgObject;
  Ref<GameObject> registerCallActionObject;
  std::function<void(const Services::NativeAdsModel&)> nativeDone;
  std::function<void()> nativeFail;

  bool bannerLoaded = false;
  int currentRetryBanner = 0;

  // A copy of the adapter gets marks of its own.
  struct FreshMarks {
    std::shared_ptr<AdmobMarks> ptr = std::make_shared<AdmobMarks>();
    FreshMarks() = default;
    FreshMarks(const FreshMarks&) {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): keeps its own marks, so self-assignment is a no-op
    FreshMarks& operator=(const FreshMarks&) { return *this; }
    AdmobMarks* operator->() const { return ptr.get(); }
  };
  FreshMarks marks;

  void Start() override;
  void Update() override;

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

  void InitNative();
  void LoadNativeAds(GameObject* iconObject, GameObject* mainImgObject, GameObject* callActionObject,
                     std::function<void(const Services::NativeAdsModel&)> done, std::function<void()> fail);

 private:
  void DeliverNative();
  // Hands a closed rewarded video's report to the show that earned it, or drops it (logged)
  // when that show was given up.
  void DeliverRewarded();

  // A reward belongs to the show that earned it: the show's own events are kept with its number
  // until its report arrives. A new rewarded request gives up a show still awaiting its report
  // (held back while offline): the game has moved on, and that late report pays nothing.
  int rewardShows_ = 0;    // rewarded shows started so far
  int awaitedShow_ = 0;    // the show whose report is awaited; 0 for none
  AdEvent showCompleted_;  // its events
  AdEvent showClosed_;
};

}  // namespace Tolvane::AdsNetwork
