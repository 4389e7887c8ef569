#include "platform/automation/automation.h"

#include "platform/core/log.h"

std::string CommandCall::Rest(size_t index) const {
  if (index >= starts.size()) return "";
  const size_t start = starts[index];
  const size_t end = line.find_last_not_of(" \t");
  return line.substr(start, end + 1 - start);
}

CommandCall Automation::Split(const std::string& line) {
  CommandCall call;
  call.line = line;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    call.args.push_back(line.substr(start, i - start));
    call.starts.push_back(start);
  }
  return call;
}

bool Automation::Register(const std::string& name, CommandHandler handler) {
  if (Reg().engineNames.count(name)) {
    Log::Error("automation: \"" + name + "\" is one of the engine's own commands and stays so");
    return false;
  }
  Reg().commands[name] = [handler = std::move(handler)](CommandCall& call) { return handler(call.args); };
  return true;
}

void Automation::RegisterEngineCommand(const std::string& name, CallHandler handler) {
  Reg().commands[name] = std::move(handler);
  Reg().engineNames.insert(name);
}

CommandResult Automation::Dispatch(const std::string& line, bool& stopScript) {
  CommandCall call = Split(line);
  if (call.args.empty() || call.args[0][0] == '#') return CommandResult::Done();
  const std::string name = call.args[0];
  auto it = Reg().commands.find(name);
  if (it == Reg().commands.end()) return CommandResult::Error("unknown command \"" + name + "\"");
  // The handler sees the words after the name; Rest() still counts from there.
  call.args.erase(call.args.begin());
  call.starts.erase(call.starts.begin());
  const CallHandler handler = it->second;  // a command may register others while it runs
  CommandResult result = handler(call);
  if (call.stopScript) stopScript = true;
  if (result.ok && result.text.empty()) result = CommandResult::Done();
  return result;
}
