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
  // Adds (or replaces) a field of the `state` answer, filled by `value` each time `state` runs:
  // how a layer other than the game's adds its view (the services add "ads").
  static void SetStateField(const std::string& key, std::function<nlohmann::json()> value) {
    StateFields()[key] = std::move(value);
  }
  // Writes every added field into `state`, the game's own answer.
  static void AddStateFields(nlohmann::json& state) {
    for (const auto& [key, value] : StateFields()) state[key] = value();
  }

 private:
  // What one run has registered (ended with the run, like the rest of its state).
  struct Registry {
    std::map<std::string, CommandHandler> commands;
    std::function<int(int)> autoplay;
    std::map<std::string, std::function<nlohmann::json()>> stateFields;
  };
  static std::map<std::string, CommandHandler>& Commands() { return RunContext::Get<Registry>().commands; }
  static std::function<int(int)>& AutoplayHook() { return RunContext::Get<Registry>().autoplay; }
  static std::map<std::string, std::function<nlohmann::json()>>& StateFields() {
    return RunContext::Get<Registry>().stateFields;
  }
};
