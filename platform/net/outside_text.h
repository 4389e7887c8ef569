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

// Text that came from outside, held as its own type: the only way into a line is `+`, which
// goes through ForLog, so a function whose outside parameters are Text cannot log them raw.
class Text {
 public:
  Text(std::string raw) : raw_(std::move(raw)) {}  // NOLINT: any string may be marked outside
  Text(const char* raw) : raw_(raw) {}             // NOLINT
  // The text as it came, for using it (an address to fetch), never for a log line.
  const std::string& raw() const { return raw_; }
  bool empty() const { return raw_.empty(); }
  bool operator==(const Text& other) const = default;

 private:
  std::string raw_;
};

inline std::string operator+(const std::string& line, const Text& text) { return line + ForLog(text.raw()); }
inline std::string operator+(const char* line, const Text& text) { return line + ForLog(text.raw()); }
inline std::string operator+(const Text& text, const std::string& line) { return ForLog(text.raw()) + line; }
inline std::string operator+(const Text& text, const char* line) { return ForLog(text.raw()) + line; }

}  // namespace OutsideText
