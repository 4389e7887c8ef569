// The program's command line: what a run should do, parsed with CLI11.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/core/time.h"

struct CommandLine {
  bool headless = false;     // no window, no sound card, manual clock
  std::string dataDir;       // "" : $XDG_DATA_HOME/fruitspin (or ~/.local/share/fruitspin)
  std::string settingsFile;  // overrides of assets/build_settings.json, "" for none
  std::string script;        // automation script file, "-" for standard input, "" for none
  int width = 540;           // window or offscreen size in pixels
  int height = 960;
  bool windowGiven = false;         // --window was given (then the window's place is not remembered)
  std::optional<uint64_t> seed;     // fixes the random sequence before the first scene
  std::optional<Clock::Date> date;  // fixes today's date before the first scene
  int autoplayLevels = 0;           // > 0: the bot plays that many levels
  bool softwareRenderer = false;
  std::string scene;     // "" : the game's first scene; otherwise this registered scene
  std::string language;  // "" : the settings' choice, else the system's; otherwise a known code
};

// Parses the arguments into `cl`. Returns -1 when the program should run, otherwise the exit
// status (0 after --help or --version, 1 after a bad argument, with one line on `err`).
int ParseCommandLine(int argc, const char* const* argv, CommandLine& cl, std::ostream& out,
                     std::ostream& err);

// Strict "YYYY-MM-DD" of a real calendar day (1900-9999); false leaves `out` unchanged.
bool ParseIsoDate(const std::string& text, Clock::Date& out);
// Strict "WxH" with both sides 1 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height);
