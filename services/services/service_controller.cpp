// The hub's start-up, country lookup, remote fetch with its hand-over to the main thread, the
// local record as the stand-in while no fetched record is in force, and the country/global
// choice of SetUpAds.
#include "services/services/service_controller.h"

#include <ctime>

#include "platform/core/game_object.h"
#include "platform/core/kept_instance.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/net/http.h"
#include "platform/net/outside_text.h"
#include "platform/sdk/analytics.h"
#include "services/cross_promotion/cross_promotion_controller.h"
#include "services/services/ads_controller.h"
#include "services/services/community_controller.h"
#include "services/services/facebook_controller.h"

namespace Tolvane::Services {

using namespace RemoteConfigSdk;

namespace {
// Compares codes exactly, case included, and returns the first match, so a later duplicate entry
// is ignored. The pointer leads into model.countries and holds only while that vector is left
// unchanged.
const Country* FindEntry(const FileData& model, const std::string& code) {
  for (const auto& c : model.countries)
    if (c.code == code) return &c;
  return nullptr;
}
// The fallback works per list, not per entry. If the country's entry has inter "a" and an empty
// banner while global has banner "b", the result is inter "a" with banner "b". With no global
// entry it returns the static empty string, so the reference outlives the call in that case too.
const std::string& Pick(const Country* chosen, const Country* global, std::string Country::*list) {
  static const std::string empty;
  if (chosen && !(chosen->*list).empty()) return chosen->*list;
  return global ? global->*list : empty;
}
}  // namespace

AdsController* ServiceController::Advertisement() const {
  return gameObject()->GetComponentInChildren<AdsController>(true);
}
CommunityController* ServiceController::Communnity() const {
  return gameObject()->GetComponentInChildren<CommunityController>(true);
}
FacebookController* ServiceController::Facebook() const {
  return gameObject()->GetComponentInChildren<FacebookController>(true);
}

void ServiceController::Awake() {
  if (!KeepInstance(instance, this)) {
    duplicate_ = true;
    return;
  }
  StartCoroutine(GetNetworkInfo());
  RemoteConfig::CheckAndFixDependenciesAsync([this](DependencyStatus status) {
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
      Analytics::LogAppOpen();
      FetchDataAsync();
    } else {
      // Expected on the desktop and the web, which have no such service: the local record serves.
      Log::Info(std::string("Remote configuration cannot run here: ") + ToString(status));
      OnFetchFailed();
    }
  });
}

void ServiceController::Start() {
  // A duplicate must not touch the frame rate and time scale, which are global to the application.
  if (duplicate_) return;
  Application::targetFrameRate = 60;
  Time::timeScale = 1.0f;
}

void ServiceController::OnDestroy() { ForgetInstance(instance, this); }

void ServiceController::FetchDataAsync() {
  Log::Info("Fetching data...");
  Ref<ServiceController> self(this);
  RemoteConfig::FetchAsync(0.0, [self](TaskState state) {
    // The completion may arrive after the hub is gone; the Ref then yields null and the result is
    // dropped.
    if (ServiceController* hub = self.Get()) hub->OnFetchDone(state);
  });
}

void ServiceController::OnFetchDone(TaskState state) {
  // The task state is just logged. Whether a record is read or the local one steps in depends on
  // lastFetchStatus below.
  switch (state) {
    case TaskState::Canceled:
      Log::Info("Fetch canceled.");
      break;
    case TaskState::Faulted:
      Log::Info("Fetch encountered an error.");
      break;
    case TaskState::Completed:
      Log::Info("Fetch completed successfully!");
      break;
  }
  const FetchInfo& info = RemoteConfig::Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
      break;
    case LastFetchStatus::Failure:
      // Other failure reasons log nothing here but take the same way out through OnFetchFailed.
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        Log::Info("Fetch throttled until " + UtcTimeText(info.throttledEndTime));
      else if (info.lastFetchFailureReason == FetchFailureReason::Error)
        Log::Info("Fetch failed for unknown reason");
      OnFetchFailed();
      return;
    case LastFetchStatus::Pending:
      Log::Info("Latest Fetch call still pending.");
      OnFetchFailed();
      return;
  }
  // Activation has to come before the read, because fetched values are not visible to GetString
  // until they are activated.
  RemoteConfig::ActivateFetched();
  const auto value = RemoteConfig::GetString(remoteConfigString);
  std::string error;
  FileData record;
  if (!value) {
    error = "the configuration has no value under " + remoteConfigString;
  } else {
    Log::Info(OutsideText::ForLog(*value));
    if (FileData::FromJson(*value, record, error)) {
      s3Data = std::move(record);
      // The record is stored but not applied here. The flag makes the next Update pass it to
      // SetUpAds.
      isloadDataComplete = true;
      return;
    }
  }
  Log::Error(error);
  FallBackToLocal();
}

void ServiceController::OnFetchFailed() {
  // Remembered for a lookup that ends later. If the country came first, the local record is
  // applied below; if the fetch fails first, GetNetworkInfo sees this flag and applies it at its
  // end. ischeckS3 keeps either path from applying it over a record already set up.
  fetchFailed_ = true;
  // With the country known, the local record stands in for the missing remote one; while the
  // lookup is still out, its answer (or its failure) decides.
  if (countryCode && !ischeckS3) FallBackToLocal();
}

void ServiceController::FallBackToLocal() {
  // A fetched record, once applied, stays in force for the run.
  if (remoteApplied_) return;
  LoadJsonLocal("jsonData");
}

std::string ServiceController::UtcTimeText(double secondsSinceEpoch) {
  // Far beyond any real date (or NaN) gmtime has no answer; say so instead of formatting nothing.
  constexpr double kYear9999 = 253402300799.0;
  // Every comparison with NaN is false, so the negated range rejects NaN along with negative and
  // oversized values.
  if (!(secondsSinceEpoch >= 0.0 && secondsSinceEpoch <= kYear9999)) return "an unknown time";
  // The range check must precede this cast, since converting a double that the integer type cannot
  // hold is undefined. The fraction is cut off: 1.9 gives 1970-01-01 00:00:01 UTC.
  const std::time_t end = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts{};
  if (!gmtime_r(&end, &parts)) return "an unknown time";
  char text[64] = "";
  // A result of 0 means the text did not fit, and the buffer's content is then unspecified. The
  // format needs 23 characters and the terminator, well within 64.
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0) return "an unknown time";
  return text;
}

bool ServiceController::LoadJsonLocal(const std::string& fileName) {
  const auto text = Resources::LoadText(fileName);
  // Parsing goes into a separate record, so a missing or unreadable resource leaves s3Data as it
  // was.
  FileData record;
  std::string error;
  if (!text) {
    Log::Error("The local configuration record " + fileName + " is missing; no ads are configured");
    return false;
  }
  if (!FileData::FromJson(*text, record, error)) {
    Log::Error("The local configuration record " + fileName + " is unreadable: " + error);
    return false;
  }
  s3Data = record;
  // Applied directly, without Update's flag. remoteApplied_ stays false, so a fetched record
  // arriving later can still replace this one.
  SetUpAds(record);
  return true;
}

void ServiceController::SetUpAds(const FileData& model) {
  ischeckS3 = true;
  const Country* country = countryCode ? FindEntry(model, *countryCode) : nullptr;
  const Country* global = FindEntry(model, "global");
  const Country* chosen = country ? country : global;
  if (!chosen)
    Log::Error("The configuration has no entry for this country and no global entry: no ad networks");
  if (AdsController* ads = AdsController::instance) {
    AdsConfig config;
    config.banner = Pick(chosen, global, &Country::banner);
    config.inter = Pick(chosen, global, &Country::inter);
    config.reward = Pick(chosen, global, &Country::reward);
    config.native = Pick(chosen, global, &Country::native);
    config.remoteAds = model.remoteAds;
    config.timeIntersitialDefault = static_cast<float>(model.timeIntersitialDefault);
    config.timeShowAdsNext = static_cast<float>(model.timeIntersitialNext);
    config.timeShowAdsReplay = static_cast<float>(model.timeIntersitialReplay);
    config.openAdsOnAwake = model.firstTime;
    ads->SetAdsData(config);
  }
  levelAllowADS = model.LevelAllowADS;
  if (auto* promo = CrossPromotion::CrossPromotionController::instance.get()) {
    CrossPromotion::PromotionConfig config;
    config.iconUrl = model.iconUrl;
    config.bannerUrl = model.bannerUrl;
    config.videoUrl = model.videoUrl;
    config.videoUrlEndGame = model.videoUrlEndGame;
    config.androidApp = model.androidApp;
    config.iosApp = model.iosApp;
    config.startVideo = model.startShowVideo;
    config.endVideo = model.endgameShowVideo;
    config.menuIcon = model.menuShowIcon;
    config.endIcon = model.endgameShowIcon;
    config.settingBanner = model.settingShowBanner;
    config.endgameBanner = model.endgameShowBanner;
    config.enable = model.enableCrossPromotion;
    promo->SetUrl(config);
  }
}

void ServiceController::Update() {
  if (!isloadDataComplete) return;
  // Cleared before the record is applied, so each fetched record is set up once and not again on
  // every frame.
  isloadDataComplete = false;
  Log::Info("thanh cong roi");
  if (!s3Data) return;
  SetUpAds(*s3Data);
  // From here on FallBackToLocal does nothing, so a lookup that fails late cannot put the local
  // record over the fetched one.
  remoteApplied_ = true;
}

Routine ServiceController::GetNetworkInfo() {
  const std::string url = Settings::GetString("geolocation_url");
  // libcurl sends a plain GET with no chunked body, which is what the lookup asks for.
  HttpRequest request =
      Http::Get(url, {}, static_cast<float>(Settings::GetNumber("geolocation_timeout", 10.0)));
  // The routine is suspended here until the request ends, while the fetch goes on by itself.
  co_await request;
  const HttpResponse& r = request.response();
  // A failed request falls back at once, even with the fetch still out. countryCode is not set on
  // this path, nor when the answer cannot be parsed.
  if (!r.ok) {
    Log::Info("Could not download config file " +
              OutsideText::ForLog(r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
    FallBackToLocal();
    co_return;
  }
  Log::Info(OutsideText::ForLog(r.body));
  NetworkInfo info;
  std::string error;
  if (!NetworkInfo::FromJson(r.body, info, error)) {
    Log::Error(error);
    FallBackToLocal();
    co_return;
  }
  // Must be set before the fallback below, because SetUpAds reads it to find the country's entry.
  countryCode = info.countryCode;
  Log::Info("load file s3");
  // If the fetch is still running, nothing is applied here and its outcome decides.
  if (fetchFailed_ && !ischeckS3) FallBackToLocal();
}

// Repeats the network lookup. The local record is loaded only if that lookup fails, or if the
// fetch has failed and nothing has been set up yet.
void ServiceController::LoadNetWordLocal() { StartCoroutine(GetNetworkInfo()); }

// Starts another fetch without repeating the dependency check made in Awake.
void ServiceController::InitializeFirebase() { FetchDataAsync(); }

}  // namespace Tolvane::Services
