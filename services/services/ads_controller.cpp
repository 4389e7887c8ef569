// The mediation's list building, interstitial timing, rewarded walk, banner countdown and
// rotation, and the connectivity watch.
#include "services/services/ads_controller.h"

#include <cstdio>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/net/outside_text.h"
#include "platform/sdk/network_keys.h"
#include "platform/store/preference_store.h"
#include "services/ads_network/admob_controller.h"
#include "services/ads_network/fan_controller.h"
#include "services/ads_network/unity_ads_controller.h"

namespace Tolvane::Services {
namespace {

// Turns the configuration's dash-separated network names into ordered adapter lists, then serves a
// request by walking the matching list until one adapter agrees to show. SetAdsData has to run
// after Awake, which empties the lists, and before a request can reach a network. Interstitials
// must also pass a time check built on lastTimeShowAds and timeShowAdsFinal, while rewarded
// requests go straight to the walk. Both kinds leave an entry in a short decision history. Update
// runs apart from the requests, counting down to the banner and reloading ads when the connection
// returns.
constexpr size_t kDecisionsKept = 10;
// Game start allows 5 s before the first banner attempt; this longer wait separates later attempts
// while none has succeeded.
constexpr float kBannerRetryWait = 10.0f;

// Streaming drops trailing zeros, so 45.0f reads "45" in the reasons where std::to_string would
// give "45.000000".
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

AdsController::AdType AdsController::GetType(const std::string& input) {
  if (input == NetworkKeys::kAdmob) return AdType::Admob;
  if (input == NetworkKeys::kApplovin) return AdType::Applovin;
  if (input == NetworkKeys::kFan) return AdType::AudienceNetwork;
  if (input == NetworkKeys::kUnity) return AdType::UnityAds;
  return AdType::Off;
}

int AdsController::OpenAdsOnAwake() {
  return PlayerPrefs::GetInt("OpenAdsOnAwake", AdsConfig{}.openAdsOnAwake);
}
void AdsController::SetOpenAdsOnAwake(int v) { PlayerPrefs::SetInt("OpenAdsOnAwake", v); }
float AdsController::TimeShowAdDefault() {
  return PlayerPrefs::GetFloat("TimeShowAdDefault", AdsConfig{}.timeIntersitialDefault);
}
void AdsController::SetTimeShowAdDefault(float v) { PlayerPrefs::SetFloat("TimeShowAdDefault", v); }
float AdsController::TimeShowAdNext() {
  return PlayerPrefs::GetFloat("TimeShowAdNext", AdsConfig{}.timeShowAdsNext);
}
void AdsController::SetTimeShowAdNext(float v) { PlayerPrefs::SetFloat("TimeShowAdNext", v); }
float AdsController::TimeShowAdReplay() {
  return PlayerPrefs::GetFloat("TimeShowAdReplay", AdsConfig{}.timeShowAdsReplay);
}
void AdsController::SetTimeShowAdReplay(float v) { PlayerPrefs::SetFloat("TimeShowAdReplay", v); }
int AdsController::RemoteAds() { return PlayerPrefs::GetInt("RemoteAds", AdsConfig{}.remoteAds); }
void AdsController::SetRemoteAds(int v) { PlayerPrefs::SetInt("RemoteAds", v); }

bool AdsController::IsFullScreenAdShowing() const {
  // Every adapter, listed or not: an ad shown before a new record rebuilt the lists still counts.
  for (auto* adapter : gameObject()->GetComponentsInChildren<AdsNetworkController>(true))
    if (adapter->IsFullScreenAdShowing()) return true;
  return false;
}

AdsNetwork::AdmobController* AdsController::Admob() const {
  return gameObject()->GetComponentInChildren<AdsNetwork::AdmobController>(true);
}
AdsNetwork::FanController* AdsController::FacebookAudienceNetwork() const {
  return gameObject()->GetComponentInChildren<AdsNetwork::FanController>(true);
}
AdsNetwork::UnityAdsController* AdsController::UnityAds() const {
  return gameObject()->GetComponentInChildren<AdsNetwork::UnityAdsController>(true);
}

void AdsController::Awake() {
  instance = this;
  bannerAdsLit.clear();
  intersitialAds.clear();
  rewardedAds.clear();
}

void AdsController::OnDestroy() {
  // An object that has been replaced as instance must not clear its successor's registration.
  if (instance == this) instance = nullptr;
  // The pointer is static and would otherwise outlive the adapters, which are descendants of this
  // object.
  bannerAds = nullptr;
}

// For "ADMOB-UNITY" the first dash is at 5, giving "ADMOB"; start becomes 6, no dash follows, so
// the end (11) closes "UNITY" and start becomes 12, ending the loop. Order is priority, and a
// repeated name is listed twice. An empty piece, as after a trailing dash, maps to Off and adds
// nothing.
std::vector<AdsNetworkController*> AdsController::BuildList(const std::string& value) const {
  std::vector<AdsNetworkController*> list;
  size_t start = 0;
  while (start <= value.size()) {
    size_t dash = value.find('-', start);
    if (dash == std::string::npos) dash = value.size();
    const std::string piece = value.substr(start, dash - start);
    AdsNetworkController* adapter = nullptr;
    switch (GetType(piece)) {
      case AdType::UnityAds:
        adapter = UnityAds();
        break;
      case AdType::AudienceNetwork:
        adapter = FacebookAudienceNetwork();
        break;
      case AdType::Admob:
        adapter = Admob();
        break;
      // These names have no adapter here, so they drop out and the list can be shorter than the
      // string suggests.
      case AdType::Applovin:
      case AdType::Off:
        break;
    }
    // Skipping absent adapters keeps nulls out of the lists, which the reload in Update relies on
    // when it calls entries unchecked.
    if (adapter) list.push_back(adapter);
    start = dash + 1;
  }
  return list;
}

void AdsController::SetAdsData(const AdsConfig& config) {
  const std::string& bannerValue = config.banner;
  const std::string& interValue = config.inter;
  const std::string& rewardValue = config.reward;
  const std::string& nativeValue = config.native;
  SetRemoteAds(config.remoteAds);
  SetTimeShowAdDefault(config.timeIntersitialDefault);
  SetTimeShowAdNext(config.timeShowAdsNext);
  SetTimeShowAdReplay(config.timeShowAdsReplay);
  SetOpenAdsOnAwake(config.openAdsOnAwake);
  PlayerPrefs::Save();
  lastTimeShowAds = Time::time;
  bannerAdsLit.clear();
  intersitialAds.clear();
  rewardedAds.clear();
  Log::Info("Banner all Networks :" + OutsideText::ForLog(bannerValue));
  Log::Info("Inter all Networks :" + OutsideText::ForLog(interValue));
  Log::Info("Reward all Networks :" + OutsideText::ForLog(rewardValue));
  if (!bannerValue.empty()) {
    bannerAdsLit = BuildList(bannerValue);
    bannerisLoad = true;
    LoadBanner();
  }
  if (!interValue.empty()) intersitialAds = BuildList(interValue);
  if (!rewardValue.empty()) rewardedAds = BuildList(rewardValue);
  if (!nativeValue.empty()) nativeAdsValue = nativeValue;
}

void AdsController::Record(const std::string& request, bool shown, const std::string& reason) {
  decisions_.push_back({Time::time, request, shown, reason});
  while (decisions_.size() > kDecisionsKept) decisions_.pop_front();
}

// A refused interstitial still invokes onClosed, so a caller can continue the game from that one
// event whether or not an ad appeared. The decision is recorded first, so a request made inside
// the callback is listed after this one.
bool AdsController::Decline(const AdEvent& onClosed, const std::string& request, const std::string& reason) {
  Record(request, false, reason);
  if (onClosed) onClosed->Invoke();
  return false;
}

// Walks a copy because an adapter's callback may lead to SetAdsData, which rebuilds the member
// list. If all adapters refuse, the caller's Decline invokes onClosed, so an adapter returning
// false must not have invoked it already.
bool AdsController::OfferIntersitial(const AdEvent& onClosed) {
  for (auto* adapter : std::vector<AdsNetworkController*>(intersitialAds))
    if (adapter && adapter->ShowIntersitial(onClosed)) return true;
  return false;
}

// The first request of the run depends on OpenAdsOnAwake alone; later ones compare the time since
// lastTimeShowAds with a wait chosen by the RemoteAds mode. Returns true when an ad was shown, and
// otherwise has already invoked onClosed through Decline.
bool AdsController::ShowIntersitial(bool isNext, const AdEvent& onClosed) {
  const std::string request = isNext ? "inter next" : "inter replay";
  Log::Info(" OpenAdsOnAwake    " + std::to_string(OpenAdsOnAwake()));
  if (!startShow) {
    // Set before the outcome is known, so a declined first request also uses up the special case.
    startShow = true;
    if (OpenAdsOnAwake() != 1)
      return Decline(onClosed, request, "first request of the run: OpenAdsOnAwake is not 1");
    if (!OfferIntersitial(onClosed))
      return Decline(onClosed, request, "first request of the run: no interstitial network could show");
    Log::Info(" CHay quang cao duoc roi nek ");
    lastTimeShowAds = Time::time;
    isCheckCountNext = false;
    timeShowAdsFinal = TimeShowAdDefault();
    Record(request, true, "first request of the run with OpenAdsOnAwake 1");
    return true;
  }
  // Measured before mode 2 can restart the clock below.
  const float elapsed = Time::time - lastTimeShowAds;
  Log::Info("Time quang cao tiep theo : " + Num(elapsed));
  const int mode = RemoteAds();
  if (mode == 2) {
    Log::Info("remote ads time next - replay");
    // In mode 2 the first request after a shown ad is refused and starts the wait; its kind fixes
    // the length. Say a "next" at 100 s arms 10 s: a "replay" at 112 s has waited 12 s and may
    // show, although a replay would have armed 15 s.
    if (!isCheckCountNext) {
      isCheckCountNext = true;
      if (isNext) {
        timeShowAdsFinal = TimeShowAdNext();
        Log::Info(" Khong chạy quảng cao Next Đâu     ");
      } else {
        timeShowAdsFinal = TimeShowAdReplay();
        Log::Info(" Khong chạy quảng cao Replay Đâu     ");
      }
      lastTimeShowAds = Time::time;
      return Decline(onClosed, request, "mode 2: armed a wait of " + Num(timeShowAdsFinal) + " s");
    }
  } else if (mode == 1) {
    Log::Info("remote ads time default");
    // Read again at each request, so a newly stored default applies at once. Modes other than 1
    // and 2 keep whatever wait was set before.
    timeShowAdsFinal = TimeShowAdDefault();
  }
  Log::Info("timeShowAdsFinal   " + Num(timeShowAdsFinal));
  // Written as a negated >= so that a wait that is not a number declines too; exactly reaching the
  // wait is enough to pass.
  if (!(elapsed >= timeShowAdsFinal))
    return Decline(onClosed, request,
                   "waiting: " + Num(elapsed) + " s of " + Num(timeShowAdsFinal) + " s have passed");
  // Failure leaves the clock and the armed flag alone, so the next request can try again without a
  // new wait.
  if (!OfferIntersitial(onClosed))
    return Decline(onClosed, request, "time is up but no interstitial network could show");
  Log::Info(" CHay quang cao duoc roi nek ");
  // Lets the next mode 2 request arm a fresh wait.
  isCheckCountNext = false;
  lastTimeShowAds = Time::time;
  Record(request, true,
         "mode " + std::to_string(mode) + ": " + Num(elapsed) + " s passed, wait was " +
             Num(timeShowAdsFinal) + " s");
  return true;
}

// There is no time check, and a false result invokes neither event, unlike ShowIntersitial; the
// caller must act on the return value.
bool AdsController::ShowRewarded(const AdEvent& onCompletedEvent, const AdEvent& onClosed) {
  Log::Info("rewardedAds List  :" + std::to_string(rewardedAds.size()));
  for (auto* adapter : std::vector<AdsNetworkController*>(rewardedAds)) {
    if (adapter && adapter->ShowRewarded(onCompletedEvent, onClosed)) {
      Record("reward", true, adapter->NetworkKey() + " is showing its video");
      return true;
    }
  }
  Record("reward", false,
         rewardedAds.empty() ? "no rewarded networks configured" : "no rewarded video is ready");
  return false;
}

void AdsController::CallShowBanner() {
  if (bannerAdsLit.empty()) return;
  ShowBanner();
  Log::Info("Call show banner");
}

void AdsController::ShowBanner() {
  if (bannerAdsLit.empty() || !bannerAds || !bannerAds->IsBannerAvailable()) return;
  bannerAds->ShowBanner();
  // Ends the countdown in Update. When the banner isn't available yet, the flag stays false and
  // Update tries again later.
  isBannerShowed = true;
}

// Covers the whole list, not just bannerAds, since rotation may have moved on from a network whose
// banner is still up. isBannerShowed stays set, so the countdown does not bring the banner back by
// itself.
void AdsController::HideBanner() {
  for (auto* adapter : std::vector<AdsNetworkController*>(bannerAdsLit))
    if (adapter && adapter->IsBannerAvailable()) adapter->HideBanner();
}

void AdsController::LoadBanner() {
  // The range check keeps an empty list from being indexed, as happens when BannerLoadFail wraps
  // index to 0 with no networks.
  if (index >= 0 && index < static_cast<int>(bannerAdsLit.size())) bannerAds = bannerAdsLit[index];
  if (bannerAds) {
    Log::Info("Load banner " + bannerAds->NetworkKey());
    bannerAds->LoadBanner();
  }
}

// With three networks, a failure at index 2 gives 3, which wraps to 0; a single network is simply
// tried again.
void AdsController::BannerLoadFail() {
  ++index;
  if (index >= static_cast<int>(bannerAdsLit.size())) index = 0;
  LoadBanner();
}

void AdsController::LoadNative(GameObject* registerIconObject, GameObject* registerMainImgObject,
                               GameObject* registerCallActionObject,
                               std::function<void(const NativeAdsModel&)> nativeDone,
                               std::function<void()> nativeFail) {
  // The whole value must equal the key, so a dash-separated list does not match. Neither callback
  // is called on this or the next early return.
  if (nativeAdsValue != NetworkKeys::kAdmob) return;
  auto* admob = Admob();
  if (!admob) return;
  // The targets and callbacks are stored before InitNative so they are in place whenever it
  // answers; they replace those of an earlier request.
  admob->registerIconObject = registerIconObject;
  admob->registerMainImgObject = registerMainImgObject;
  admob->registerCallActionObject = registerCallActionObject;
  admob->nativeDone = std::move(nativeDone);
  admob->nativeFail = std::move(nativeFail);
  admob->InitNative();
}

void AdsController::Update() {
  // Being offline also holds the banner countdown, because of the early return below.
  if (!Device::InternetReachable()) {
    if (!isLoadAdsFail) {
      Log::Info("Mat mang roi con dau!!!!!!!!!!!!!");
      isLoadAdsFail = true;
    }
    return;
  }
  // Runs on the first online frame after a loss, so the reload happens once per reconnection.
  if (isLoadAdsFail) {
    Log::Info("Co mang roi LOAD lai thoi!!!!!!!!!!!!!");
    isLoadAdsFail = false;
    for (auto* adapter : std::vector<AdsNetworkController*>(intersitialAds)) adapter->LoadInterstitial();
    for (auto* adapter : std::vector<AdsNetworkController*>(rewardedAds)) adapter->LoadRewardedVideo();
  }
  if (!bannerAdsLit.empty() && Time::timeScale > 0 && !isBannerShowed && !isHideBanner && bannerisLoad) {
    // Dividing by timeScale counts real seconds: at scale 0.5, a 0.02 s frame has a deltaTime of
    // 0.01 and still takes off 0.02. The check for a positive scale prevents division by zero and
    // holds the countdown during a pause.
    timeWaitShowBanner -= Time::deltaTime / Time::timeScale;
    if (timeWaitShowBanner <= 0) {
      Log::Info(std::string("************isBannerShowed ") + (isBannerShowed ? "True" : "False"));
      CallShowBanner();
      timeWaitShowBanner = kBannerRetryWait;
    }
  }
}

std::vector<std::string> AdsController::Keys(const std::vector<AdsNetworkController*>& list) {
  std::vector<std::string> keys;
  keys.reserve(list.size());
  // A null entry becomes an empty key, so positions still match the list.
  for (auto* a : list) keys.push_back(a ? a->NetworkKey() : "");
  return keys;
}

}  // namespace Tolvane::Services
