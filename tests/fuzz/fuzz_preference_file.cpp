// Fuzzes reading the preference file: any bytes where the saved game should be.
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput("prefs.json", data, size);
  {
    PreferenceStore store(path);
    // Whatever was kept must read back and write out again.
    for (const auto& [key, value] : store.Values()) {
      (void)store.GetInt(key);
      (void)store.GetFloat(key);
      (void)store.GetString(key);
    }
    const std::string text = store.Serialize();
    store.SetInt("level", 1);
    store.Save();
    PreferenceStore again(path);
    if (again.GetInt("level") != 1) __builtin_trap();
    (void)text;
  }
  fuzz::ClearScratch();
  return 0;
}
