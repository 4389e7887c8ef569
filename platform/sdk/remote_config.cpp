// The remote-configuration stand-in over the engine's HTTP client.
#include "platform/sdk/remote_config.h"

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/net/http.h"
#include "platform/net/json_record.h"
#include "platform/net/outside_text.h"

namespace RemoteConfigSdk {
namespace {

// Fetches a JSON object of settings over HTTP and hands its values out as strings, in two stages.
// FetchAsync puts an answer in `fetched`; GetString reads `active`, so new values show only after
// ActivateFetched copies them across. Both maps, the status and the throttle time live in one
// ConfigState taken from RunContext. FetchAsync tries the held copy, then the throttle, then the
// address, and only then sends a request; the status is set before `done` runs.
constexpr double kDefaultRetryAfter = 60.0;

struct ConfigState {
  FetchInfo info;
  std::map<std::string, std::string> fetched, active;
  // Guards fetchedAt before the first success: 5 s after startup its start value gives an age of
  // 1000000005 s, which an expiration of 2e9 would take for a held copy.
  bool hasFetched = false;
  bool fresh = false;       // fetched values not yet activated
  double fetchedAt = -1e9;  // real clock of the last successful fetch
};

ConfigState& S() { return RunContext::Get<ConfigState>(); }

// Wall clock, for throttledEndTime. The age of a held copy uses Time::realtimeSinceStartup
// instead, and the two must not be mixed.
double Now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double RetryAfter(const HttpResponse& r) {
  auto it = r.headers.find("retry-after");
  return it == r.headers.end() ? kDefaultRetryAfter : RetryAfterSeconds(it->second);
}

}  // namespace

// "120 " gives 120; "120s" stops at the s and gives 60; "2592001" is one second over 30 days and
// gives 60 too.
double RetryAfterSeconds(const std::string& value) {
  constexpr double kMaxWait = 86400.0 * 30;
  const char* begin = value.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // strtod returns 0 when it converts nothing, so without this test a blank header would pass as a
  // wait of 0 s.
  if (end == begin) return kDefaultRetryAfter;
  while (*end == ' ' || *end == '\t') ++end;
  // Written so that NaN, which fails every comparison, takes the default too.
  if (*end != '\0' || !(v >= 0.0 && v <= kMaxWait)) return kDefaultRetryAfter;
  return v;
}

bool ParseValues(const std::string& body, std::map<std::string, std::string>& out, std::string& error) {
  nlohmann::json j;
  if (!JsonRecord::Parse(body, j, error)) return false;
  if (!j.is_object()) {
    error = "the answer is not a JSON object of values";
    return false;
  }
  // Cleared only after both checks, so a failed parse leaves the caller's map as it was.
  out.clear();
  // {"a": "x", "b": 5, "c": null} becomes the texts x, 5 and null.
  for (auto& [k, v] : j.items())
    out[k] = v.is_string() ? v.get<std::string>()
                           : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return true;
}

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "UnavailableOther";
}

// Calls `done` before returning. Available does not promise a fetch: FetchAsync still faults when
// Http::IsAllowedUrl refuses the address.
void RemoteConfig::CheckAndFixDependenciesAsync(const std::function<void(DependencyStatus)>& done) {
  const bool set = !Settings::GetString("remote_config_url").empty();
  if (done) done(set ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, const std::function<void(TaskState)>& done) {
  ConfigState& s = S();
  auto finish = [done](TaskState state) {
    if (done) done(state);
  };
  // Fetched at 100 s with an expiration of 3600, a call at 3000 s has an age of 2900 and completes
  // without a request, even while throttled. An expiration of 0 asks the server again.
  if (s.hasFetched && Time::realtimeSinceStartup - s.fetchedAt < cacheExpirationSeconds) {
    s.info.lastFetchStatus = LastFetchStatus::Success;
    finish(TaskState::Completed);
    return;
  }
  if (Now() < s.info.throttledEndTime) {
    s.info.lastFetchStatus = LastFetchStatus::Failure;
    s.info.lastFetchFailureReason = FetchFailureReason::Throttled;
    finish(TaskState::Faulted);
    return;
  }
  const std::string url = Settings::GetString("remote_config_url");
  if (url.empty() || !Http::IsAllowedUrl(url)) {
    s.info.lastFetchStatus = LastFetchStatus::Failure;
    s.info.lastFetchFailureReason = FetchFailureReason::Error;
    finish(TaskState::Faulted);
    return;
  }
  s.info.lastFetchStatus = LastFetchStatus::Pending;
  const float timeout = static_cast<float>(Settings::GetNumber("remote_config_timeout", 10.0));
  Http::Get(
      url,
      [finish](const HttpResponse& r) {
        ConfigState& st = S();
        // Tested before `ok`, so that a 429 sets the throttle time instead of ending as a plain
        // Error.
        if (r.status == 429) {
          st.info.lastFetchStatus = LastFetchStatus::Failure;
          st.info.lastFetchFailureReason = FetchFailureReason::Throttled;
          st.info.throttledEndTime = Now() + RetryAfter(r);
          finish(TaskState::Faulted);
          return;
        }
        if (!r.ok) {
          Log::Error("Remote config: fetch failed: " + OutsideText::ForLog(r.error));
          st.info.lastFetchStatus = LastFetchStatus::Failure;
          st.info.lastFetchFailureReason = FetchFailureReason::Error;
          finish(TaskState::Faulted);
          return;
        }
        // A body that is not one JSON object holds no values: the fetch itself went through.
        std::map<std::string, std::string> values;
        // An unreadable body still counts as a success with an empty map, so the next activation
        // empties `active`.
        if (std::string why; !ParseValues(r.body, values, why)) {
          values.clear();
          Log::Error("Remote config: the answer is unreadable: " + why);
        }
        st.fetched = std::move(values);
        st.hasFetched = true;
        st.fresh = true;
        st.fetchedAt = Time::realtimeSinceStartup;
        // lastFetchFailureReason keeps its earlier value here; it has meaning only while the
        // status is Failure.
        st.info.lastFetchStatus = LastFetchStatus::Success;
        finish(TaskState::Completed);
      },
      timeout);
}

// A reference to the live state: a later fetch changes what the caller sees.
const FetchInfo& RemoteConfig::Info() { return S().info; }

bool RemoteConfig::ActivateFetched() {
  ConfigState& s = S();
  if (!s.fresh) return false;
  s.active = s.fetched;
  s.fresh = false;
  return true;
}

std::optional<std::string> RemoteConfig::GetString(const std::string& key) {
  auto it = S().active.find(key);
  if (it == S().active.end()) return std::nullopt;
  return it->second;
}

void RemoteConfig::Reset() { S() = ConfigState{}; }

}  // namespace RemoteConfigSdk
