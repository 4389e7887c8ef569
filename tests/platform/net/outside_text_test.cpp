// Outside text in the log: control characters escaped, long texts cut with their full length said,
// and never half of a UTF-8 character at the cut.
#include "platform/net/outside_text.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideText, EscapesControlCharactersAndCutsLongTexts) {
  struct Case {
    std::string text;
    size_t max;
    std::string shown;
  } cases[] = {
      {"plain", 300, "plain"},
      {"two\nlines\r\tand\x1b[31mred\x7f", 300, "two\\nlines\\r\\tand\\x1b[31mred\\x7f"},
      {std::string("a\0b", 3), 300, "a\\x00b"},
      {std::string(10, 'x'), 10, std::string(10, 'x')},
      {std::string(11, 'x'), 10, std::string(10, 'x') + "... (11 bytes in all)"},
      {"abc\n", 4, "abc... (4 bytes in all)"},       // an escape is shown whole or not at all
      {"ab\xc3\xa9z", 3, "ab... (5 bytes in all)"},  // é is two bytes: not cut in half
      {"ab\xc3\xa9z", 4, "ab\xc3\xa9... (5 bytes in all)"},
      {"\xe2\x82\xac\xe2\x82\xac", 5, "\xe2\x82\xac... (6 bytes in all)"},  // €€
  };
  for (const auto& c : cases) EXPECT_EQ(OutsideText::ForLog(c.text, c.max), c.shown) << c.text;
}

TEST(OutsideText, AHugeTextGivesAShortLine) {
  const std::string huge(size_t{50} << 20, '\n');
  const std::string shown = OutsideText::ForLog(huge);
  EXPECT_LE(shown.size(), OutsideText::kMaxLogChars + 40);
  EXPECT_EQ(shown.find('\n'), std::string::npos);
  EXPECT_NE(shown.find("52428800 bytes in all"), std::string::npos);
}

}  // namespace
