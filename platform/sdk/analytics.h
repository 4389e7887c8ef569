// Stand-in analytics SDK: each event is one JSON line appended to the file named by the build
// setting "analytics_file" in the data folder (unavailable when the setting is empty).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

class Analytics {
 public:
  // Appends {"event": name, "time": game seconds, "params": {...}}. False when unavailable.
  static bool LogEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
  // The SDK's standard app-open event ("app_open").
  static bool LogAppOpen();
  // The file events go to, or "" when analytics is unavailable.
  static std::string FilePath();
};
