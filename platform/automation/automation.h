// The registry of automation commands: the engine runs scripts of one command a line, and any
// layer adds its own commands here (the game `state` and `autoplay`, the services `ads`).
//
//   Automation::Register("state", [](const std::vector<std::string>& args) {
//     return CommandResult::Value({{"level", PlayerPrefs::GetInt("level")}});
//   });
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run_context.h"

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

// One command line as a handler sees it: the words after the command's name, and the line itself
// for a command that takes the rest of it as one value (a text with spaces, a path).
struct CommandCall {
  std::vector<std::string> args;
  // The line from args[index] to its end, inner spaces kept; "" past the last word.
  std::string Rest(size_t index) const;
  // Set by a handler to end the script after this command (`quit`).
  bool stopScript = false;

  std::string line;
  std::vector<size_t> starts;  // where each of args begins in line
};
using CallHandler = std::function<CommandResult(CommandCall& call)>;

class Automation {
 public:
  // Adds (or replaces) a command. The engine's own commands cannot be replaced: a name of theirs
  // is refused (false, logged).
  static bool Register(const std::string& name, CommandHandler handler);
  // Adds one of the engine's own commands (the script runner's `frames`, `tap`...), which
  // replaces whatever was registered under its name and cannot be replaced after.
  static void RegisterEngineCommand(const std::string& name, CallHandler handler);
  static bool HasEngineCommands() { return !Reg().engineNames.empty(); }
  static bool Has(const std::string& name) { return Reg().commands.count(name) != 0; }
  // Splits a line into words and runs the command its first word names; a blank line or a
  // comment (#) is done at once. `stopScript` tells whether the command ended the script.
  static CommandResult Dispatch(const std::string& line, bool& stopScript);
  // The line's words (split at spaces and tabs), for callers that look before they dispatch.
  static CommandCall Split(const std::string& line);
  // The --autoplay bot: plays `levels` levels (running frames itself) and returns the exit status.
  static void SetAutoplay(std::function<int(int levels)> autoplay) { Reg().autoplay = std::move(autoplay); }
  static const std::function<int(int levels)>& Autoplay() { return Reg().autoplay; }
  // Adds (or replaces) a field of the `state` answer, filled by `value` each time `state` runs:
  // how a layer other than the game's adds its view (the services add "ads").
  static void SetStateField(const std::string& key, std::function<nlohmann::json()> value) {
    Reg().stateFields[key] = std::move(value);
  }
  // Writes every added field into `state`, the game's own answer.
  static void AddStateFields(nlohmann::json& state) {
    for (const auto& [key, value] : Reg().stateFields) state[key] = value();
  }

 private:
  // What one run has registered (ended with the run, like the rest of its state).
  struct Registry {
    std::map<std::string, CallHandler> commands;
    std::set<std::string> engineNames;
    std::function<int(int)> autoplay;
    std::map<std::string, std::function<nlohmann::json()>> stateFields;
  };
  static Registry& Reg() { return RunContext::Get<Registry>(); }
};
