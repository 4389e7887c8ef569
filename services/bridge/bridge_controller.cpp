// The bridge as it answers before any service is configured: no ad network can show, rating and
// more games open their configured pages, and every operation writes its fixed log line.
// The services replace this file with the bridge that forwards to the service hub.
#include "services/bridge/bridge_controller.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"

namespace Tolvane::Bridge {
namespace {
void Run(const AdEvent& event) {
  if (event) event->Invoke();
}
void OpenSetting(const char* key) {
  std::string url = Settings::GetString(key);
  if (url.empty()) {
    Log::Info(std::string("No ") + key + " is set in the build settings; nothing to open");
    return;
  }
  if (!Device::OpenURL(url)) Log::Error(std::string("Could not open the ") + key + " address " + url);
}
bool ReadFlag(const char* key) { return PlayerPrefs::GetInt(key, 0) == 1; }
void WriteFlag(const char* key, bool v) {
  PlayerPrefs::SetInt(key, v ? 1 : 0);
  PlayerPrefs::Save();
}
}  // namespace

void BridgeController::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void BridgeController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool BridgeController::IsFreeContinue() const { return ReadFlag("IsFreeContinue"); }
void BridgeController::SetIsFreeContinue(bool v) { WriteFlag("IsFreeContinue", v); }
bool BridgeController::IsRewardRateGame() const { return ReadFlag("IsRewardRateGame"); }
void BridgeController::SetIsRewardRateGame(bool v) { WriteFlag("IsRewardRateGame", v); }

void BridgeController::ShowBannerAd() { Log::Info("=====Banner Show success!====="); }
void BridgeController::HideBannerAD() { Log::Info("=====Banner Hide success!====="); }

bool BridgeController::ShowIntersitialAd(bool /*isNext*/, AdEvent onClosed) {
  Log::Info("=====Intersitial Show success!=====");
  Run(onClosed);  // no network can show yet: the close comes at once
  return false;
}

bool BridgeController::ShowRewardedAd(AdEvent /*onRewarded*/, AdEvent /*onClosed*/) {
  Log::Info("=====Rewarded Show success!=====");
  return false;  // no video is ready, so neither event runs
}

void BridgeController::ShowNative() {
  Log::Info("NATIVE -----x- show");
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

void BridgeController::LogLevelComplete(int index) { Log::Info("analytics event: level " + std::to_string(index)); }

void BridgeController::RateGame(AdEvent onRateRewarded) {
  Log::Info("=====Rate Success=====");
  Run(onRateRewarded);
  OpenSetting("store_url");
}

void BridgeController::ShareGame(AdEvent onShareRewarded) {
  Log::Info("=====Share Success=====");
  Run(onShareRewarded);
}

void BridgeController::PublishHighScore(int score) {
  Log::Info("=====Publish Score:" + std::to_string(score) + "Success=====");
}
void BridgeController::ShowLeaderBoard() { Log::Info("=====Show Leaderboard success!====="); }

void BridgeController::ShowFacebook(AdEvent onOpenFBRewarded) {
  Log::Info("=====Show Facebook Success=====");
  Run(onOpenFBRewarded);
}
void BridgeController::ShowInstagram(AdEvent onInstaRewarded) {
  Log::Info("=====Show Instagram Success=====");
  Run(onInstaRewarded);
}
void BridgeController::ShowTwitter(AdEvent onTwitterRewarded) {
  Log::Info("=====Show Twitter Success=====");
  Run(onTwitterRewarded);
}

void BridgeController::Moregames() {
  Log::Info("=====Show Moregames success!=====");
  OpenSetting("developer_page_url");
}

}  // namespace Tolvane::Bridge
