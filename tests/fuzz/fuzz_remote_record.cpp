// Fuzzes the remote configuration: the fetched answer (an object of values), the record under its
// key, the record read on its own, and the answer's Retry-After value.
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/net/outside_text.h"
#include "platform/sdk/remote_config.h"
#include "services/services/file_data.h"

using Tolvane::Services::FileData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::map<std::string, std::string> values;
  FileData record;
  if (RemoteConfigSdk::ParseValues(text, values, error))
    if (auto it = values.find("mobile_ads_android"); it != values.end())
      FileData::FromJson(it->second, record, error);
  FileData::FromJson(text, record, error);
  if (OutsideText::ForLog(error).size() > OutsideText::kMaxLogChars + 40) __builtin_trap();
  // Any header value gives a wait the clock can hold.
  const double wait = RemoteConfigSdk::RetryAfterSeconds(text);
  if (!(wait >= 0.0 && wait <= 86400.0 * 30)) __builtin_trap();
  return 0;
}
