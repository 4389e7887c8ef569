// The plural rule of a catalog's header ("Plural-Forms: nplurals=3; plural=(n%10==1 ? 0 : ...);"):
// the small C expression gettext uses to pick which plural form a count takes.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PluralRule {
 public:
  // English's rule: form 0 for one, form 1 for every other count.
  PluralRule();
  ~PluralRule();
  PluralRule(PluralRule&&) noexcept;
  PluralRule& operator=(PluralRule&&) noexcept;
  // Reads a Plural-Forms value; nullopt (nothing else) when it is not a rule gettext would take.
  static std::optional<PluralRule> Parse(const std::string& pluralForms);
  int forms() const { return forms_; }
  // The form a count of `n` takes, always in 0 .. forms() - 1.
  int FormFor(uint64_t n) const;

  struct Node;

 private:
  int forms_ = 2;
  std::unique_ptr<Node> root_;  // null: English's n != 1
};
