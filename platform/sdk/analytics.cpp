// Analytics events as JSON lines in the data folder.
#include "platform/sdk/analytics.h"

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"

std::string Analytics::FilePath() {
  const std::string name = Settings::GetString("analytics_file");
  // Only a plain file name: the setting must not steer writes out of the data folder.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return "";
  return Device::PersistentDataPath() + "/" + name;
}

bool Analytics::LogEvent(const std::string& name, const nlohmann::json& params) {
  const std::string path = FilePath();
  if (path.empty()) return false;
  std::ofstream out(path, std::ios::app);
  if (!out) {
    Log::Error("Analytics: cannot append to " + path);
    return false;
  }
  nlohmann::json line{{"event", name}, {"time", Time::time}, {"params", params}};
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return true;
}

bool Analytics::LogAppOpen() { return LogEvent("app_open"); }
