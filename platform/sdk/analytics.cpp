// Analytics events as JSON lines in the data folder.
#include "platform/sdk/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/store/safe_file.h"

std::string Analytics::FilePath() {
  const std::string name = Settings::GetString("analytics_file");
  // Only a plain file name: the setting must not steer writes out of the data folder.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return "";
  return Device::PersistentDataPath() + "/" + name;
}

bool Analytics::LogEvent(const std::string& name, const nlohmann::json& params) {
  const std::string path = FilePath();
  if (path.empty()) return false;
  // Never through a symbolic link: the data folder's files are the game's own.
  const int fd = SafeFile::Open(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) {
    Log::Error("Analytics: cannot append to " + path + " (" + std::strerror(errno) + ")");
    return false;
  }
  nlohmann::json line{{"event", name}, {"time", Time::time.get()}, {"params", params}};
  std::string error;
  const bool written = SafeFile::WriteAll(
      fd, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error);
  ::close(fd);
  if (!written) Log::Error("Analytics: cannot append to " + path + " (" + error + ")");
  return written;
}

bool Analytics::LogAppOpen() { return LogEvent("app_open"); }
