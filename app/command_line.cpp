// The program's options, their checks and their help text.
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>

#include "platform/i18n/translations.h"

#ifndef FRUITSPIN_VERSION
#define FRUITSPIN_VERSION "unknown"
#endif

namespace {

// After the options in --help: what the manual page says at more length.
constexpr const char* kHelpFooter = R"(Exit status:
  0  the game was closed, the script or the autoplay ran to its end, a headless run stopped by
     SIGINT or SIGTERM was saved, or help or the version was printed
  1  a bad or empty option value, a script file that cannot be opened, an unusable settings file,
     data folder or saved game, another Fruit Spin on the same data folder, a bot that stopped
     short, a stopped run that could not save, or no window could be opened
  2  a script line is bad or its command failed (the line is named on standard error)

Environment:
  XDG_DATA_HOME           the saved game and the log go to $XDG_DATA_HOME/fruitspin (absolute paths only)
  XDG_CACHE_HOME          the art cache is kept in $XDG_CACHE_HOME/fruitspin/art (absolute paths only)
  HOME                    without those: ~/.local/share/fruitspin and ~/.cache/fruitspin/art
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG  the language spoken until one is chosen in the settings
  FRUITSPIN_ASSETS_DIR    read the art and build settings from this folder instead of the installed ones
  FRUITSPIN_ART_CACHE     "off" keeps no art cache
  FRUITSPIN_PARTIAL_REDRAW  "off" redraws the whole window every frame

Files:
  /usr/share/games/fruitspin/        the art, the build settings and the translations (locale/)
  ~/.local/share/fruitspin/          the saved game, fruitspin.log and the analytics
  ~/.cache/fruitspin/art/            drawn art, compressed and bounded in size; safe to delete

See fruitspin(6) for more.)";

// Whole text as one unsigned decimal number, nothing else around it.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  // from_chars skips no spaces and takes no '+', and it stops at the first character that does not
  // fit. The end check therefore refuses "12a", where it stops at the 'a', and the error code
  // refuses a number too large for T. A signed T still lets a leading '-' through, so callers with
  // an int check the range themselves.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

bool ParseIsoDate(const std::string& text, Clock::Date& out) {
  // With the length and both dashes fixed, the pieces below are exactly 4, 2 and 2 characters, so
  // "2024-3-15" fails here with its 9.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int y = 0, m = 0, d = 0;
  if (!ParseWhole(std::string_view(text).substr(0, 4), y) ||
      !ParseWhole(std::string_view(text).substr(5, 2), m) ||
      !ParseWhole(std::string_view(text).substr(8, 2), d))
    return false;
  // The month is checked before DaysInMonth runs, which keeps its table index in range. 2023-02-29
  // fails on the last test, 29 being more than 28.
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  out = {y, m, d};
  return true;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // The first x splits the text, so "540x960x2" leaves "960x2" for the height and is refused, as
  // is the empty piece of "540x".
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseWhole(std::string_view(text).substr(0, x), w) ||
      !ParseWhole(std::string_view(text).substr(x + 1), h))
    return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

int ParseCommandLine(int argc, const char* const* argv, CommandLine& cl, std::ostream& out,
                     std::ostream& err) {
  CLI::App app{"Fruit Spin: spin the tray, throw the knife, cut the fruit."};
  app.name("fruitspin");
  std::string window, seed, date;
  app.add_flag("--headless", cl.headless, "Run without a window or sound card (automation, tests, demo)");
  auto* dataDir = app.add_option("--data-dir", cl.dataDir, "Folder for the saved game, the log and analytics")
                      ->type_name("DIR");
  auto* settings = app.add_option("--settings", cl.settingsFile,
                                  "JSON file whose keys override assets/build_settings.json")
                       ->type_name("FILE");
  auto* script =
      app.add_option("--script", cl.script, "Run an automation script (\"-\" reads standard input)")
          ->type_name("FILE|-");
  auto* windowOption =
      app.add_option("--window", window, "Window or offscreen size in pixels (default 540x960)")
          ->type_name("WxH");
  auto* seedOption = app.add_option("--seed", seed, "Fix the random sequence")->type_name("N");
  auto* dateOption = app.add_option("--date", date, "Fix today's date")->type_name("YYYY-MM-DD");
  auto* autoplay = app.add_option("--autoplay", cl.autoplayLevels, "Let the bot play this many levels")
                       ->type_name("LEVELS");
  app.add_flag("--software-renderer", cl.softwareRenderer, "Draw with SDL's software renderer");
  auto* language =
      app.add_option("--language", cl.language, "Speak this language (en, de, es, fr, id, pt_BR, ru, tr, vi)")
          ->type_name("CODE");
  auto* scene = app.add_option("--scene", cl.scene,
                               "Start this registered scene instead of the game's first (e.g. Demo)")
                    ->type_name("NAME");
  bool version = false;
  app.add_flag("--version", version, "Print the name and the version, then exit");
  app.footer(kHelpFooter);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "fruitspin: " << e.what() << " (see --help)\n";
    return 1;
  }
  if (version) {
    out << "fruitspin " FRUITSPIN_VERSION "\n";
    return 0;
  }

  // An empty value given on purpose is a mistake: an empty --data-dir would quietly mean the
  // player's own folder, and the others would be ignored.
  for (const auto& [option, value] : {std::pair{dataDir, &cl.dataDir},
                                      {settings, &cl.settingsFile},
                                      {script, &cl.script},
                                      {windowOption, &window},
                                      {seedOption, &seed},
                                      {dateOption, &date},
                                      {scene, &cl.scene}})
    if (option->count() > 0 && value->empty()) {
      err << "fruitspin: " << option->get_name() << " wants a value, not an empty one (see --help)\n";
      return 1;
    }
  cl.windowGiven = !window.empty();
  if (!window.empty() && !ParseWindowSize(window, cl.width, cl.height)) {
    err << "fruitspin: --window wants WIDTHxHEIGHT in pixels, like 540x960 (got \"" << window << "\")\n";
    return 1;
  }
  if (!seed.empty()) {
    uint64_t n = 0;
    if (!ParseWhole(seed, n)) {
      err << "fruitspin: --seed wants a whole number 0 or more (got \"" << seed << "\")\n";
      return 1;
    }
    cl.seed = n;
  }
  if (!date.empty()) {
    Clock::Date d;
    if (!ParseIsoDate(date, d)) {
      err << "fruitspin: --date wants a real day as YYYY-MM-DD, like 2024-03-15 (got \"" << date << "\")\n";
      return 1;
    }
    cl.date = d;
  }
  if (language->count() > 0) {
    // "pt-BR", "de_DE.UTF-8" and the like name the catalog they match.
    const std::string code = Translations::BestMatch({cl.language});
    if (cl.language.empty() || (code == "en" && cl.language.rfind("en", 0) != 0)) {
      std::string known;
      for (const Language& l : Translations::Known())
        known += std::string(known.empty() ? "" : ", ") + l.code;
      err << "fruitspin: --language wants one of " << known << " (got \"" << cl.language.substr(0, 64)
          << "\")\n";
      return 1;
    }
    cl.language = code;
  }
  if (autoplay->count() > 0 && cl.autoplayLevels < 1) {
    err << "fruitspin: --autoplay wants a number of levels, 1 or more\n";
    return 1;
  }
  if (cl.autoplayLevels > 0 && !cl.script.empty()) {
    err << "fruitspin: use either --script or --autoplay, not both\n";
    return 1;
  }
  return -1;
}
