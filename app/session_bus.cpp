#include "app/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace SessionBus {

bool RefuseAutolaunch() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return false;
  // libdbus looks there before it thinks of starting a bus.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    if (::stat((std::string(runtime) + "/bus").c_str(), &st) == 0) return false;
  }
  return setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", /*overwrite=*/1) == 0;
}

}  // namespace SessionBus
