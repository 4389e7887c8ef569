// A sentence the player reads, kept as its source text and what fills its placeholders, so a
// catalog translates it whole instead of pieces glued together in code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Message {
  std::string msgid;   // the English text, printf-style: %d and %s in order, or %1$d, %2$s...
  std::string plural;  // the English plural form, "" for a message that takes no count
  uint64_t count = 0;  // which plural form is taken (with `plural`)
  std::vector<std::string> args;

  Message() = default;
  explicit Message(std::string id) : msgid(std::move(id)) {}
  // A counted sentence: `n` picks the form and fills the first placeholder.
  static Message Counted(std::string singular, std::string pluralForm, uint64_t n);
  Message& Arg(long long value);
  Message& Arg(std::string value);

  bool empty() const { return msgid.empty(); }
  // The sentence in English, as the game has always shown it.
  std::string English() const;
  // The sentence in the current language (English where the catalog has no translation).
  std::string Shown() const;
};

// Marks a text kept in a table for the catalogs' extraction (tools/update_pot.sh); it is translated
// where it is shown.
constexpr const char* N_(const char* text) { return text; }
// The same for a sentence with a count, in its two English forms.
struct CountedText {
  const char* singular;
  const char* plural;
};
constexpr CountedText NC_(const char* singular, const char* plural) { return {singular, plural}; }

// Fills printf-style placeholders (%d %i %u %s, %N$d, %%) of `format` with `args`; a placeholder
// with no argument shows nothing, any other '%' shows as it is.
std::string FormatMessage(const std::string& format, const std::vector<std::string>& args);
