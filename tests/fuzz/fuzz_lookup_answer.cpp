// Fuzzes reading the country lookup's answer.
#include <string>

#include "platform/core/log.h"
#include "platform/net/outside_text.h"
#include "services/services/file_data.h"

using Tolvane::Services::NetworkInfo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  NetworkInfo info;
  std::string error;
  if (NetworkInfo::FromJson(text, info, error)) (void)OutsideText::ForLog(info.countryCode);
  // What the hub logs of the answer stays one short line.
  const std::string shown = OutsideText::ForLog(text);
  if (shown.size() > OutsideText::kMaxLogChars + 40 || shown.find('\n') != std::string::npos)
    __builtin_trap();
  return 0;
}
