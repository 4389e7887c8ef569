// Stand-in remote-configuration SDK: a dependency check, a fetch over HTTP from the build
// setting "remote_config_url" (one JSON object of keys to string values), activation and string
// values by key. HTTP 429 with Retry-After throttles later fetches until then.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace RemoteConfigSdk {

// 0 available, 1..7 the reasons it cannot run.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther
};
enum class TaskState { Canceled, Faulted, Completed };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  double throttledEndTime = 0;  // seconds since the Unix epoch
};

const char* ToString(DependencyStatus status);

// Reads a fetched answer (one JSON object) into string values; other values keep their JSON text.
// False with `error` when the answer is not a readable JSON object.
bool ParseValues(const std::string& body, std::map<std::string, std::string>& out, std::string& error);
// The wait a Retry-After value asks for, in seconds: a plain number from 0 to 30 days; anything
// else (a date, NaN, infinity, a huge or negative number, text) means the default wait of 60 s.
double RetryAfterSeconds(const std::string& value);

class RemoteConfig {
 public:
  // Reports Available when "remote_config_url" is set, UnavailableOther otherwise (at once).
  static void CheckAndFixDependenciesAsync(const std::function<void(DependencyStatus)>& done);
  // Fetches unless a copy younger than `cacheExpirationSeconds` is held; `done` runs on the main
  // thread when the fetch ends. Info() then tells how it went.
  static void FetchAsync(double cacheExpirationSeconds, const std::function<void(TaskState)>& done);
  static const FetchInfo& Info();
  // Makes the fetched values the active ones; false when nothing new was fetched.
  static bool ActivateFetched();
  // The active value under `key` as a string, or nullopt when there is none.
  static std::optional<std::string> GetString(const std::string& key);
  // Forgets fetched and active values, throttling and status (tests).
  static void Reset();
};

}  // namespace RemoteConfigSdk
