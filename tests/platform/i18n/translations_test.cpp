// The language in use: which catalog a wish names, the system's wishes, and catalogs refused.
#include "platform/i18n/translations.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {
TEST(Translations, AWishNamesTheNearestKnownLanguage) {
  const struct {
    std::vector<std::string> wishes;
    const char* code;
  } cases[] = {
      {{"de_DE.UTF-8"}, "de"}, {{"pt-BR"}, "pt_BR"},   {{"pt_PT"}, "pt_BR"},
      {{"PT-br"}, "pt_BR"},    {{"fr_CA@euro"}, "fr"}, {{"ja", "ru-RU", "de"}, "ru"},
      {{"en-GB", "de"}, "en"}, {{"C"}, "en"},          {{"POSIX", "de"}, "en"},
      {{"", "vi_VN"}, "vi"},   {{"xx"}, "en"},         {{}, "en"},
      {{"id_ID.UTF-8"}, "id"}, {{"tr"}, "tr"},         {{"es_MX"}, "es"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& w : c.wishes) shown += w + " ";
    EXPECT_EQ(Translations::BestMatch(c.wishes), c.code) << shown;
  }
}

// Sets the locale variables for one case and puts them back.
class LocaleVariables : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* v : kNames) unsetenv(v);
  }
  static void Set(const char* language, const char* all, const char* messages, const char* lang) {
    const char* values[] = {language, all, messages, lang};
    for (int i = 0; i < 4; ++i)
      if (values[i])
        setenv(kNames[i], values[i], 1);
      else
        unsetenv(kNames[i]);
  }
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
};

TEST_F(LocaleVariables, TheSystemsLanguageIsReadAsGettextReadsIt) {
  const struct {
    const char *language, *all, *messages, *lang;
    const char* code;
  } cases[] = {
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
      {nullptr, "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ru"},
      {"vi:de", nullptr, nullptr, "de_DE.UTF-8", "vi"},
      {"xx:tr", nullptr, nullptr, "de_DE.UTF-8", "tr"},
      {"de", "C", nullptr, nullptr, "en"},  // under the C locale LANGUAGE does not count
      {nullptr, nullptr, nullptr, nullptr, "en"},
  };
  for (const auto& c : cases) {
    Set(c.language, c.all, c.messages, c.lang);
    EXPECT_EQ(Translations::BestMatch(Translations::SystemWishes()), c.code)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(Translations, AnUnknownLanguageOrAnUnusableCatalogKeepsEnglish) {
  ASSERT_TRUE(Translations::Use("de"));
  EXPECT_EQ(Translations::Current(), "de");
  EXPECT_EQ(Translations::Translate("CLAIM"), "ABHOLEN");
  const int before = Translations::Generation();
  EXPECT_FALSE(Translations::Use("klingon"));
  EXPECT_EQ(Translations::Current(), "en");
  EXPECT_EQ(Translations::Catalog(), nullptr);
  EXPECT_EQ(Translations::Translate("CLAIM"), "CLAIM");
  EXPECT_GT(Translations::Generation(), before) << "captions drawn in German are drawn again";

  // A damaged catalog in the folder the game reads.
  const auto dir = std::filesystem::temp_directory_path() / ("fruitspin-locale-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "fr.mo") << "this is no catalog";
  setenv("FRUITSPIN_LOCALE_DIR", dir.c_str(), 1);
  EXPECT_FALSE(Translations::Use("fr"));
  EXPECT_EQ(Translations::Current(), "en");
  EXPECT_FALSE(Translations::Use("de")) << "a language whose catalog is missing";
  unsetenv("FRUITSPIN_LOCALE_DIR");
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(Translations::Use("en"));
}
}  // namespace
