// Fuzzes reading a settings file, both as the defaults and as the player's override file.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput("settings.json", data, size);
  std::string error;
  Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", path, error);
  Settings::Load(path, "", error);
  // Every key the file holds, read as each kind the game asks for.
  for (const auto& [key, value] : Settings::All().items()) {
    (void)Settings::GetString(key);
    (void)Settings::GetNumber(key);
    (void)Settings::GetStrings(key);
  }
  return 0;
}
