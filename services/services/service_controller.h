// The service hub: the root of the persistent services object. Looks up the player's country,
// fetches the remote configuration, and applies whichever record becomes available to the ad
// mediation and cross promotion.
#pragma once
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/run_local.h"
#include "platform/sdk/remote_config.h"
#include "services/services/file_data.h"

namespace Tolvane::Services {

class AdsController;
class CommunityController;
class FacebookController;

class ServiceController : public ComponentOf<ServiceController> {
 public:
  static inline RunLocal<ServiceController*> instance{nullptr};

  std::optional<std::string> countryCode;
  std::optional<FileData> s3Data;
  bool ischeckS3 = false;
  RemoteConfigSdk::DependencyStatus dependencyStatus = RemoteConfigSdk::DependencyStatus::UnavailableOther;
  bool isloadDataComplete = false;
  std::string remoteConfigString = "mobile_ads_android";
  int levelAllowADS = 0;

  AdsController* Advertisement() const;
  CommunityController* Communnity() const;
  FacebookController* Facebook() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Starts a fetch of the remote configuration (its completion runs later).
  void FetchDataAsync();
  // Reads the text resource as a FileData, keeps it in s3Data and applies it; false when it
  // cannot be read (logged; nothing is applied).
  bool LoadJsonLocal(const std::string& fileName);
  void SetUpAds(const FileData& model);
  // The country lookup routine.
  Routine GetNetworkInfo();
  void LoadNetWordLocal();
  void InitializeFirebase();

  // A time in seconds since the Unix epoch as "YYYY-MM-DD HH:MM:SS UTC", or "an unknown time"
  // for a value no calendar holds (NaN, infinite, negative, past the year 9999).
  static std::string UtcTimeText(double secondsSinceEpoch);

 private:
  void OnFetchDone(RemoteConfigSdk::TaskState state);
  // The fetch ended without a record, or cannot run at all.
  void OnFetchFailed();
  // Applies the local record unless a fetched record is already in force.
  void FallBackToLocal();
  bool duplicate_ = false;
  bool fetchFailed_ = false;    // the fetch ended without a record, or cannot run
  bool remoteApplied_ = false;  // a fetched record has been applied
};

}  // namespace Tolvane::Services
