// End to end: the language the game speaks follows the system's locale, the settings' language
// button keeps the player's choice across launches, and --language speaks another for one run;
// the automation's `text` and the record stay English and unchanged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/store/preference_store.h"
#include "tests/e2e/in_process_run.h"
#include "tests/e2e/run_program.h"

namespace {
namespace fs = std::filesystem;

// Sets LC_ALL for the runs of one test (the tests' own environment says C.UTF-8).
class SystemLocale {
 public:
  explicit SystemLocale(const char* locale) {
    const char* was = getenv("LC_ALL");
    saved_ = was ? was : "";
    setenv("LC_ALL", locale, 1);
  }
  ~SystemLocale() { setenv("LC_ALL", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(LanguagesEndToEnd, TheSystemChoosesTheSettingsButtonKeepsAChoiceAndAnOptionSpeaksForOneRun) {
  const fs::path data = e2e::FreshData("languages");
  {
    SystemLocale german("de_DE.UTF-8");
    const auto answers = e2e::RunScriptAnswers(
        data, "languages_system",
        "seed 3\ndate 2026-05-02\nwait-for buttonClaim 20\nlanguage\nshown buttonClaim\ntext buttonClaim\n"
        "tap buttonClaim\nwait-for Play 10\nshown tapToPlay\nquit\n");
    ASSERT_TRUE(answers.has_value());
    EXPECT_EQ(*answers,
              (std::vector<std::string>{R"("de")", R"("ABHOLEN")", R"("CLAIM")", R"("TIPPEN ZUM SPIELEN")"}));
  }
  {
    // An English system: the player taps the language button once (English, then Spanish).
    SystemLocale english("en_GB.UTF-8");
    const auto answers = e2e::RunScriptAnswers(
        data, "languages_button",
        "date 2026-05-02\nwait-for Play 20\nlanguage\ntap buttonSettings\nwait 1\nshown buttonLanguage\n"
        "tap buttonLanguage\nwait 0.2\nshown buttonLanguage\nshown tapToPlay\ntext tapToPlay\nquit\n");
    ASSERT_TRUE(answers.has_value());
    EXPECT_EQ(*answers, (std::vector<std::string>{R"("en")", R"("EN")", R"("ES")", R"("TOCA PARA JUGAR")",
                                                  R"("TAP TO PLAY")"}));
    const auto again =
        e2e::RunScriptAnswers(data, "languages_kept", "date 2026-05-02\nwait-for Play 20\nlanguage\nquit\n");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, std::vector<std::string>{R"("es")"}) << "the choice outlives the launch";
  }
  // --language speaks French for this run and leaves the stored choice alone.
  const auto run =
      e2e::RunFruitSpin({"--headless", "--data-dir", data.string(), "--language", "fr", "--script", "-"},
                        "date 2026-05-02\nwait-for Play 20\nlanguage\nshown tapToPlay\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(R"("fr")"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"("TOUCHE POUR JOUER")"), std::string::npos) << run.out;
  EXPECT_EQ(PreferenceStore((data / "prefs.json").string()).GetString("language"), "es");
  fs::remove_all(data);
}

TEST(LanguagesEndToEnd, AStoredLanguageTheGameDoesNotKnowPlaysInTheSystemsLanguageOrEnglish) {
  const fs::path data = e2e::FreshData("languages_unknown");
  SystemLocale english("C.UTF-8");
  const auto answers =
      e2e::RunScriptAnswers(data, "languages_unknown", "set-pref language string xx_YY\nquit\n");
  ASSERT_TRUE(answers.has_value());
  const auto next =
      e2e::RunScriptAnswers(data, "languages_unknown_next",
                            "date 2026-05-02\nwait-for buttonClaim 20\nlanguage\nshown buttonClaim\nquit\n");
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(*next, (std::vector<std::string>{R"("en")", R"("CLAIM")"}));
  fs::remove_all(data);
}
}  // namespace
