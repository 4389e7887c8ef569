// The automation interface: a script of one command a line drives the running game, and every
// command answers with one line of JSON on standard output.
//
// Every command is one entry of the engine's registry (platform/automation/automation.h): the
// runner's own (`frames`, `tap`, `wait-for`..., app/script_commands.cpp), the game's in
// RegisterGameAutomation() (app/game_automation.cpp), the services' in RegisterServicesAutomation()
// (app/services_automation.cpp); the program calls the last two, once, before the first scene
// starts, and the runner adds its own the first time it runs a line in an engine run.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/automation/automation.h"

class GameObject;

// Defined in app/script_commands.cpp: registers the runner's own commands, which nothing replaces.
void RegisterScriptCommands();
// Defined by the game (app/game_automation.cpp): registers `state` and `autoplay`, sets the bot.
void RegisterGameAutomation();
// Defined by the services (app/services_automation.cpp): registers `ads`.
void RegisterServicesAutomation();
// Defined in app/layout_automation.cpp: registers `texts` and `bounds` (where things landed on screen).
void RegisterLayoutAutomation();
// `language [CODE]` and `shown NAME`.
void RegisterLanguageAutomation();

// Runs scripts against the running engine (Engine::Get() after Init). Used by the program for
// --script and by the end-to-end tests in-process.
class ScriptRunner {
 public:
  ScriptRunner(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Runs every line of `in` as it arrives. `beforeFirstScene` runs once, just before the first
  // command that is not `seed` or `date`, so those two take effect before the first scene starts;
  // when it returns false the script stops with status 1. Returns the exit status: 0 when the
  // script ended or said `quit`, 2 on a bad line (the error, naming the line number and text, goes
  // to `err`).
  int Run(std::istream& in, const std::function<bool()>& beforeFirstScene = {});
  // Runs one line (comments and blank lines do nothing). False on an error, written to `err`.
  bool RunLine(const std::string& line, int lineNumber);
  // Runs one command and returns its answer (nothing is written). For tests and for other tools.
  CommandResult Execute(const std::string& line);
  // Whether a `quit` command (or the game) asked to stop.
  bool QuitRequested() const { return quit_; }

  // The front-most visible object of that name (later in draw order wins), or nullptr.
  static GameObject* FindVisible(const std::string& name);

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool quit_ = false;
};
