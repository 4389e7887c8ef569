// One language's translations, read from a compiled GNU gettext catalog (.mo, from msgfmt).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/i18n/plural_rule.h"

class MoCatalog {
 public:
  // Reads a .mo file's bytes; nullopt (with the reason in `why`) for anything msgfmt would not
  // have written: a bad magic number, a table or string outside the file, a header whose plural
  // rule cannot be read.
  static std::optional<MoCatalog> Parse(std::string_view bytes, std::string* why = nullptr);
  // The translation of `msgid`, or nullptr when the catalog has none (an empty one counts as none).
  const std::string* Find(const std::string& msgid) const;
  // The translation of a counted message for a count of `n`, or nullptr when it has none.
  const std::string* FindPlural(const std::string& msgid, uint64_t n) const;
  const PluralRule& plural() const { return plural_; }
  size_t size() const { return singles_.size() + plurals_.size(); }

 private:
  std::unordered_map<std::string, std::string> singles_;
  std::unordered_map<std::string, std::vector<std::string>> plurals_;  // by the singular msgid
  PluralRule plural_;
};
