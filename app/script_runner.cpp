// The script runner: reads a script a line at a time and hands each line to the automation
// registry (platform/automation/automation.h), where the engine's own commands
// (app/script_commands.cpp), the game's and the services' stand side by side.
#include "app/script_runner.h"

#include <istream>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/ui/widget_visibility.h"

namespace {

bool IsPreludeCommand(const std::string& cmd) { return cmd == "seed" || cmd == "date"; }

// A script line longer than this is an error (no command needs more); an error echoes at most
// kEchoChars of a line, so a huge line is not printed whole.
constexpr size_t kMaxLineBytes = size_t{64} * 1024;
constexpr size_t kEchoChars = 200;

std::string Shorten(const std::string& text) {
  if (text.size() <= kEchoChars) return text;
  return text.substr(0, kEchoChars) + "... (" + std::to_string(text.size()) + " bytes)";
}

// std::getline that stops at `limit` bytes; `tooLong` tells a cut line.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (line.size() >= kMaxLineBytes) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

GameObject* ScriptRunner::FindVisible(const std::string& name) { return FrontMostVisible(name); }

CommandResult ScriptRunner::Execute(const std::string& line) {
  // The registry lives as long as the engine run; a runner may outlive one (the page's).
  if (!Automation::HasEngineCommands()) RegisterScriptCommands();
  return Automation::Dispatch(line, quit_);
}

bool ScriptRunner::RunLine(const std::string& line, int lineNumber) {
  const CommandCall words = Automation::Split(line);
  if (words.args.empty() || words.args[0][0] == '#') return true;
  CommandResult r = Execute(line);
  if (!r.ok) {
    err_ << "fruitspin: script line " << lineNumber << ": " << Shorten(line) << ": " << Shorten(r.text)
         << std::endl;
    return false;
  }
  out_ << r.text << std::endl;  // flushed: a program driving us through a pipe sees each answer at once
  if (Engine::Get().QuitRequested()) quit_ = true;
  return true;
}

int ScriptRunner::Run(std::istream& in, const std::function<bool()>& beforeFirstScene) {
  bool started = !beforeFirstScene;
  std::string line;
  int number = 0;
  bool tooLong = false;
  while (!quit_ && ReadLine(in, line, tooLong)) {
    ++number;
    if (tooLong) {
      err_ << "fruitspin: script line " << number << " is longer than " << kMaxLineBytes
           << " bytes: " << Shorten(line) << std::endl;
      return 2;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const CommandCall words = Automation::Split(line);
    if (words.args.empty() || words.args[0][0] == '#') continue;
    if (!started && !IsPreludeCommand(words.args[0])) {
      started = true;
      if (!beforeFirstScene()) return 1;
    }
    if (!RunLine(line, number)) return 2;
  }
  if (!started && !beforeFirstScene()) return 1;
  return 0;
}
