// Text that came from outside (answers, records, addresses) made fit for one log line.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace OutsideText {

// How many characters of one outside text a log line shows at most.
constexpr size_t kMaxLogChars = 300;

// `text` with control characters escaped (\n, \t, \xNN) and cut after `maxChars` characters of
// the escaped form, saying how long the whole was. Every log line of outside text goes through it.
std::string ForLog(std::string_view text, size_t maxChars = kMaxLogChars);

}  // namespace OutsideText
