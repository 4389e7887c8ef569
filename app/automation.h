// The automation interface: a script of one command a line drives the running game, and every
// command answers with one line of JSON on standard output.
//
// The game and the services add their own commands (`state`, `autoplay`, `ads`) with
// Automation::Register. The registry lives in this header, so any library may register without
// linking the program's own: the game does it in RegisterGameAutomation() (app/game_automation.cpp)
// and the services in RegisterServicesAutomation() (app/services_automation.cpp); the program
// calls both before the first scene starts.
//
//   Automation::Register("state", [](const std::vector<std::string>& args) {
//     return CommandResult::Value({{"level", PlayerPrefs::GetInt("level")}});
//   });
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

class GameObject;

// What a command answers: one line of JSON, or an error that ends the script with status 2.
struct CommandResult {
  bool ok = true;
  std::string text;  // the JSON line when ok, otherwise the error message
  // {"ok":true}: the answer of an action.
  static CommandResult Done() { return {true, R"({"ok":true})"}; }
  // A value (a query's answer), written as one line.
  static CommandResult Value(const nlohmann::json& value) {
    return {true, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
  }
  static CommandResult Error(std::string message) { return {false, std::move(message)}; }
};

// Gets the words after the command's name.
using CommandHandler = std::function<CommandResult(const std::vector<std::string>& args)>;

class Automation {
 public:
  // Adds (or replaces) a command. The engine's own commands cannot be replaced.
  static void Register(const std::string& name, CommandHandler handler) {
    Commands()[name] = std::move(handler);
  }
  static bool Has(const std::string& name) { return Commands().count(name) != 0; }
  static const CommandHandler* Find(const std::string& name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
  }
  // The --autoplay bot: plays `levels` levels (running frames itself) and returns the exit status.
  static void SetAutoplay(std::function<int(int levels)> autoplay) { AutoplayHook() = std::move(autoplay); }
  static const std::function<int(int levels)>& Autoplay() { return AutoplayHook(); }

 private:
  static std::map<std::string, CommandHandler>& Commands() {
    static std::map<std::string, CommandHandler> commands;
    return commands;
  }
  static std::function<int(int)>& AutoplayHook() {
    static std::function<int(int)> hook;
    return hook;
  }
};

// Defined by the game (app/game_automation.cpp): registers `state` and `autoplay`, sets the bot.
void RegisterGameAutomation();
// Defined by the services (app/services_automation.cpp): registers `ads`.
void RegisterServicesAutomation();
// Defined in app/layout_automation.cpp: registers `texts` and `bounds` (where things landed on screen).
void RegisterLayoutAutomation();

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
