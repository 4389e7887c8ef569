// The ad mediation: which network serves each request and when an interstitial may be shown.
// Holds the banner, interstitial and rewarded lists built from the configuration's strings,
// shows the banner after a countdown, rotates banner networks on failure and reloads when the
// device comes back online.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/run_local.h"
#include "services/ads_network/ads_network_controller.h"
#include "services/services/ads_config.h"
#include "services/services/native_ads_model.h"

namespace Tolvane::AdsNetwork {
class AdmobController;
class FanController;
class UnityAdsController;
}  // namespace Tolvane::AdsNetwork

namespace Tolvane::Services {

using AdsNetwork::AdsNetworkController;

class AdsController : public ComponentOf<AdsController> {
 public:
  enum class AdType { Admob = 0, Applovin = 1, AudienceNetwork = 2, UnityAds = 3, Off = 4 };
  // Exact, case-sensitive: "ADMOB", "APPLOVIN", "FAN", "UNITY"; anything else is Off.
  static AdType GetType(const std::string& input);

  // One interstitial or rewarded decision and why it went that way (the inspector shows them).
  struct Decision {
    float time = 0;       // game clock
    std::string request;  // "inter next", "inter replay", "reward"
    bool shown = false;
    std::string reason;
  };

  static inline RunLocal<AdsController*> instance{nullptr};

  float timeShowAdsFinal = 0;
  float lastTimeShowAds = 0;
  bool isCheckCountNext = false;
  std::vector<AdsNetworkController*> bannerAdsLit;
  std::vector<AdsNetworkController*> intersitialAds;
  std::vector<AdsNetworkController*> rewardedAds;
  std::string nativeAdsValue;
  static inline RunLocal<AdsNetworkController*> bannerAds{nullptr};
  bool isLoadAdsFail = false;
  // Seconds before the first banner is asked for, counted afresh by each run.
  static constexpr float kBannerWait = 5.0f;
  static inline RunLocal<float> timeWaitShowBanner{kBannerWait};
  static inline RunLocal<bool> isBannerShowed{false};
  bool isHideBanner = false;
  bool bannerisLoad = false;
  int index = 0;
  bool startShow = false;

  // Persisted values, read from and written to the store at each use.
  static int OpenAdsOnAwake();
  static void SetOpenAdsOnAwake(int v);
  static float TimeShowAdDefault();
  static void SetTimeShowAdDefault(float v);
  static float TimeShowAdNext();
  static void SetTimeShowAdNext(float v);
  static float TimeShowAdReplay();
  static void SetTimeShowAdReplay(float v);
  static int RemoteAds();
  static void SetRemoteAds(int v);

  // The adapters among this object's descendants, looked up at each call.
  AdsNetwork::AdmobController* Admob() const;
  AdsNetwork::FanController* FacebookAudienceNetwork() const;
  AdsNetwork::UnityAdsController* UnityAds() const;
  static bool SetBannerShowed() { return isBannerShowed; }
  static void SetBannerShowed(bool v) { isBannerShowed = v; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Stores the timings and builds the network lists of `config` (an empty list keeps the old one).
  void SetAdsData(const AdsConfig& config);
  bool ShowIntersitial(bool isNext, const AdEvent& onClosed);
  bool ShowRewarded(const AdEvent& onCompletedEvent, const AdEvent& onClosed);
  void CallShowBanner();
  void ShowBanner();
  void HideBanner();
  void LoadBanner();
  void BannerLoadFail();
  // Whether any adapter's interstitial or rewarded video covers the screen now (the game holds
  // its countdowns behind it, as a phone pauses the app under an ad).
  bool IsFullScreenAdShowing() const;
  void LoadNative(GameObject* registerIconObject, GameObject* registerMainImgObject,
                  GameObject* registerCallActionObject, std::function<void(const NativeAdsModel&)> nativeDone,
                  std::function<void()> nativeFail);

  // The last ten decisions, oldest first.
  const std::deque<Decision>& Decisions() const { return decisions_; }
  // The network keys of a list, in order.
  static std::vector<std::string> Keys(const std::vector<AdsNetworkController*>& list);

 private:
  std::vector<AdsNetworkController*> BuildList(const std::string& value) const;
  bool OfferIntersitial(const AdEvent& onClosed);
  bool Decline(const AdEvent& onClosed, const std::string& request, const std::string& reason);
  void Record(const std::string& request, bool shown, const std::string& reason);
  std::deque<Decision> decisions_;
};

}  // namespace Tolvane::Services
