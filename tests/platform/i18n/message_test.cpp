// Sentences with placeholders: English as the game always wrote it, and the catalog's words.
#include "platform/i18n/message.h"

#include <gtest/gtest.h>

#include "platform/i18n/translations.h"

namespace {
TEST(FormatMessage, FillsEachPlaceholderKind) {
  const struct {
    const char* format;
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {"LEVEL %d - HIGHSCORE: %d", {"7", "9999999"}, "LEVEL 7 - HIGHSCORE: 9999999"},
      {"Watch Video to continue %d  times", {"3"}, "Watch Video to continue 3  times"},
      {"%2$s, %1$s", {"one", "two"}, "two, one"},
      {"100%% %s", {"done"}, "100% done"},
      {"%d %d", {"1"}, "1 "},               // a placeholder with no value shows nothing
      {"50% off %x", {"1"}, "50% off %x"},  // anything else stays as written
      {"trailing %", {}, "trailing %"},
      {"%0$d %9999$d", {"1"}, "%0$d "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMessage(c.format, c.args), c.shown) << c.format;
}

TEST(Message, EnglishIsTheSourceSentenceAndCountsPickItsForm) {
  EXPECT_EQ(Message("DAY %d").Arg(3).English(), "DAY 3");
  EXPECT_EQ(Message::Counted("%d knife", "%d knives", 1).English(), "1 knife");
  EXPECT_EQ(Message::Counted("%d knife", "%d knives", 0).English(), "0 knives");
  // With no catalog in use the player reads the English.
  Translations::Use("en");
  EXPECT_EQ(Message("SCORE: %d").Arg(12).Shown(), "SCORE: 12");
}

TEST(Message, ACatalogTranslatesTheWholeSentence) {
  ASSERT_TRUE(Translations::Use("ru"));
  EXPECT_EQ(Message("SCORE: %d").Arg(12).Shown(), "ОЧКИ: 12");
  EXPECT_EQ(Message::Counted("Throw %d  knives", "Throw %d  knives", 2).Shown(), "Брось 2 ножа");
  EXPECT_EQ(Message::Counted("Throw %d  knives", "Throw %d  knives", 5).Shown(), "Брось 5 ножей");
  // A sentence the catalog does not know shows in English.
  EXPECT_EQ(Message("%d MORE").Arg(4).Shown(), "4 MORE");
  Translations::Use("en");
}
}  // namespace
