// The bridge: a fixed log line per operation, then a hand-over to the hub's children looked up
// at the moment of the call; plus the two persisted flags.
#include "services/bridge/bridge_controller.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/kept_instance.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/sdk/analytics.h"
#include "platform/store/preference_store.h"
#include "services/services/ads_controller.h"
#include "services/services/community_controller.h"
#include "services/services/service_controller.h"

namespace Tolvane::Bridge {
namespace {

using Services::AdsController;
using Services::CommunityController;
using Services::ServiceController;

// Forwards requests from game code to the ads or community controller, each fetched through the
// service hub at the moment of the call, so a missing hub is met with a null test in each method.
// Native panel requests go instead to the subscribers of three multicast lists, and level
// completion goes to analytics. The two flags live in the preference store, with no copy held
// here. Callbacks may be empty, which is why they pass through one helper that tests them first.
void Run(const AdEvent& event) {
  if (event) event->Invoke();
}
// Null when there is no hub, so callers test the result before use and do not keep it between
// calls.
AdsController* Ads() {
  return ServiceController::instance ? ServiceController::instance->Advertisement() : nullptr;
}
CommunityController* Community() {
  return ServiceController::instance ? ServiceController::instance->Communnity() : nullptr;
}
// Just a stored 1 reads as true: a key that was never written gives the default 0 and so false,
// and a stored 2 would be false too.
bool ReadFlag(const char* key) { return PlayerPrefs::GetInt(key, 0) == 1; }
void WriteFlag(const char* key, bool v) {
  PlayerPrefs::SetInt(key, v ? 1 : 0);
  // Saving with each write means the flag does not depend on some later save.
  PlayerPrefs::Save();
}

}  // namespace

void BridgeController::Awake() { KeepInstance(instance, this); }

void BridgeController::OnDestroy() { ForgetInstance(instance, this); }

bool BridgeController::IsFreeContinue() const { return ReadFlag("IsFreeContinue"); }
void BridgeController::SetIsFreeContinue(bool v) { WriteFlag("IsFreeContinue", v); }
bool BridgeController::IsRewardRateGame() const { return ReadFlag("IsRewardRateGame"); }
void BridgeController::SetIsRewardRateGame(bool v) { WriteFlag("IsRewardRateGame", v); }

bool BridgeController::IsFullScreenAdShowing() const {
  AdsController* ads = Ads();
  return ads && ads->IsFullScreenAdShowing();
}

void BridgeController::ShowBannerAd() {
  Log::Info("=====Banner Show success!=====");
  if (AdsController* ads = Ads()) {
    // Set before the call, so whatever runs inside CallShowBanner already sees that the banner is
    // wanted.
    ads->isHideBanner = false;
    ads->CallShowBanner();
  }
}

void BridgeController::HideBannerAD() {
  Log::Info("=====Banner Hide success!=====");
  if (AdsController* ads = Ads()) {
    ads->isHideBanner = true;
    ads->HideBanner();
  }
}

bool BridgeController::ShowIntersitialAd(bool isNext, const AdEvent& onClosed) {
  Log::Info("=====Intersitial Show success!=====");
  // With a controller present, running onClosed is left to it; the fallback below is reached only
  // without one, so the callback is not run twice from here.
  if (AdsController* ads = Ads()) return ads->ShowIntersitial(isNext, onClosed);
  Run(onClosed);  // no mediation: nothing can show, so the close comes at once
  return false;
}

bool BridgeController::ShowRewardedAd(const AdEvent& onRewarded, const AdEvent& onClosed) {
  Log::Info("=====Rewarded Show success!=====");
  if (AdsController* ads = Ads()) return ads->ShowRewarded(onRewarded, onClosed);
  return false;
}

void BridgeController::ShowNative() {
  Log::Info("NATIVE -----x- show");
  // Invoke walks a copy of the subscriber list, so a handler may subscribe or clear during the
  // call without disturbing this round.
  ACTION_SHOW_NATIVE.Invoke();
}
void BridgeController::HideNative() {
  Log::Info("NATIVE -----x- hide");
  ACTION_HIDE_NATIVE.Invoke();
}
void BridgeController::LoadNative(int id) {
  Log::Info("NATIVE -----x- load" + std::to_string(id));
  ACTION_LOAD_NATIVE.Invoke(id);
}

// The index goes into the event name unchanged, without an offset: 7 is logged as "level 7".
void BridgeController::LogLevelComplete(int index) { Analytics::LogEvent("level " + std::to_string(index)); }

void BridgeController::RateGame(const AdEvent& onRateRewarded) {
  Log::Info("=====Rate Success=====");
  // The callback runs before the community controller is looked up, so it does not depend on the
  // hub being there.
  Run(onRateRewarded);
  if (CommunityController* c = Community()) c->RateGame();
}

void BridgeController::ShareGame(const AdEvent& onShareRewarded) {
  Log::Info("=====Share Success=====");
  Run(onShareRewarded);
  if (CommunityController* c = Community()) c->ShareGame();
}

void BridgeController::PublishHighScore(int score) {
  Log::Info("=====Publish Score:" + std::to_string(score) + "Success=====");
}
void BridgeController::ShowLeaderBoard() { Log::Info("=====Show Leaderboard success!====="); }

void BridgeController::ShowFacebook(const AdEvent& onOpenFBRewarded) {
  Log::Info("=====Show Facebook Success=====");
  Run(onOpenFBRewarded);
  if (CommunityController* c = Community()) c->OpenFacebookTolvane();
}
void BridgeController::ShowInstagram(const AdEvent& onInstaRewarded) {
  Log::Info("=====Show Instagram Success=====");
  Run(onInstaRewarded);
  if (CommunityController* c = Community()) c->OpenInstagramTolvane();
}
void BridgeController::ShowTwitter(const AdEvent& onTwitterRewarded) {
  Log::Info("=====Show Twitter Success=====");
  Run(onTwitterRewarded);
}

void BridgeController::Moregames() {
  Log::Info("=====Show Moregames success!=====");
  const std::string url = Settings::GetString("developer_page_url");
  // An empty setting counts as a valid configuration and is logged as information; a failed
  // opening below is logged as an error.
  if (url.empty()) {
    Log::Info("No developer_page_url is set in the build settings; nothing to open");
    return;
  }
  if (!Device::OpenURL(url)) Log::Error("Could not open the developer page " + url);
}

}  // namespace Tolvane::Bridge
