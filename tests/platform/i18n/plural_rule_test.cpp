// Plural rules read from catalog headers: the forms each count takes, and headers refused.
#include "platform/i18n/plural_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct RuleCase {
  const char* header;
  std::vector<std::pair<uint64_t, int>> forms;  // count -> form
};

TEST(PluralRule, EachLanguageGivesEachCountItsForm) {
  const RuleCase cases[] = {
      {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
      {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
      {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
      {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
       "2);",
       {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {11, 2}, {12, 2}, {14, 2}, {21, 0}, {22, 1}, {111, 2}, {1001, 0}}},
      // A rule without parentheses and with spaces, as hand-written headers have them.
      {"nplurals=2;plural= n==1 ? 0 : 1 ;", {{1, 0}, {3, 1}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.header);
    const auto rule = PluralRule::Parse(c.header);
    ASSERT_TRUE(rule.has_value());
    for (const auto& [n, form] : c.forms) EXPECT_EQ(rule->FormFor(n), form) << "n = " << n;
  }
}

TEST(PluralRule, HeadersThatAreNoRuleAreRefused) {
  for (const char* header :
       {"", "plural=(n != 1);", "nplurals=2;", "nplurals=0; plural=0;", "nplurals=x; plural=0;",
        "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n ? 1;", "nplurals=2; plural=m;",
        "nplurals=2; plural=n n;", "nplurals=99; plural=0;"})
    EXPECT_FALSE(PluralRule::Parse(header).has_value()) << header;
}

TEST(PluralRule, AFormPastTheCountOrADivisionByZeroIsTheFirstForm) {
  EXPECT_EQ(PluralRule::Parse("nplurals=2; plural=n;")->FormFor(5), 0);
  EXPECT_EQ(PluralRule::Parse("nplurals=2; plural=(n/0) + (n%0);")->FormFor(5), 0);
  // Deep nesting is refused rather than recursed into without end.
  EXPECT_FALSE(
      PluralRule::Parse("nplurals=2; plural=" + std::string(10000, '(') + "n" + std::string(10000, ')') + ";")
          .has_value());
}

TEST(PluralRule, WithoutAHeaderEnglishsRuleHolds) {
  const PluralRule english;
  EXPECT_EQ(english.forms(), 2);
  EXPECT_EQ(english.FormFor(1), 0);
  EXPECT_EQ(english.FormFor(0), 1);
  EXPECT_EQ(english.FormFor(2), 1);
}
}  // namespace
