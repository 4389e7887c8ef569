// The script runner: the engine's own automation commands, and the dispatch to the commands the
// game and the services register.
#include "app/automation.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <thread>

#include "app/command_line.h"
#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/net/http.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widget_visibility.h"

namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

constexpr float kDefaultWaitForSeconds = 60.0f;
constexpr float kDefaultWaitNetSeconds = 10.0f;
constexpr int kDragMoveFrames = 6;  // a drag moves over this many frames between press and release

// One line split into words, remembering where each word starts so a command can take the rest
// of the line as one value (a text with spaces, a path).
struct Words {
  std::vector<std::string> words;
  std::vector<size_t> starts;
  std::string line;
  std::string Rest(size_t index) const {
    if (index >= starts.size()) return "";
    auto end = line.find_last_not_of(" \t");
    return line.substr(starts[index], end + 1 - starts[index]);
  }
};

Words Split(const std::string& line) {
  Words w;
  w.line = line;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    w.words.push_back(line.substr(start, i - start));
    w.starts.push_back(start);
  }
  return w;
}

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

#ifndef __cpp_lib_to_chars
// The web build's libc++ reads only integers with from_chars. Words never hold spaces here; a
// leading '+' is refused as from_chars refuses it.
bool ParseNumber(const std::string& text, float& out) {
  if (text.empty() || text[0] == '+') return false;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  out = value;
  return true;
}
#endif

bool ParseSeconds(const std::string& text, float& out) {
  return ParseNumber(text, out) && std::isfinite(out) && out >= 0.0f;
}

// One frame of the running game; in a window the frames keep their real pace. What the frame
// handed the ADMOB network's thread is reported before the next frame: a script's seconds may pass
// in less real time than a busy machine gives that thread, and a script reads the same game each run.
void Step() {
  Engine& engine = Engine::Get();
  const double start = Time::realtimeSinceStartup;
  engine.RunFrame();
  DemoAds::Network::DrainWorker();
  if (Backend* b = engine.backend(); b && !b->IsHeadless()) b->Pace(static_cast<float>(start));
}

bool Quitting() { return Engine::Get().QuitRequested(); }

// The time a script waits by: game time, except that while the game stands still (paused) each
// frame counts as the frame time it would have lasted, so waits and limits still end.
class ScriptClock {
 public:
  float Elapsed() const { return elapsed_; }
  void Step() {
    const float before = Time::time;
    const bool frozen = Engine::Get().Frozen();
    ::Step();
    elapsed_ += frozen ? Engine::Get().FrameTime() : Time::time - before;
  }

 private:
  float elapsed_ = 0.0f;
};

// Runs frames until `seconds` have passed on the script's clock (or the game quits).
void AdvanceSeconds(float seconds) {
  // A sum of frame times may land a hair short of the exact end; that still counts as there.
  constexpr float kSlack = 1e-4f;
  ScriptClock clock;
  int stalled = 0;
  while (clock.Elapsed() < seconds - kSlack && !Quitting()) {
    const float before = clock.Elapsed();
    clock.Step();
    // A clock that does not move would spin here for ever; give up after a few seconds' worth.
    stalled = clock.Elapsed() > before ? 0 : stalled + 1;
    if (stalled > 600) break;
  }
}

// Runs frames at the real clock's pace until every HTTP request started before the call has
// been delivered to its owner; false when `seconds` of real time pass first.
bool WaitForNetwork(float seconds) {
  using Clock = std::chrono::steady_clock;
  const uint64_t started = Http::Started();
  const auto end = Clock::now() + std::chrono::duration<float>(seconds);
  while (!Http::DeliveredUpTo(started)) {
    if (Quitting()) return true;
    if (Clock::now() >= end) return false;
    const auto frameStart = Clock::now();
    Step();
    // Headless frames take microseconds: keep to about 60 a second so the game's clock runs with
    // the real one while the answers travel (a window paces itself).
    if (Backend* b = Engine::Get().backend(); b && b->IsHeadless())
      std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
  }
  return true;
}

Vec2 CanvasCentre(const GameObject& obj) { return Camera::ScreenToCanvas(TapPointOf(obj)); }

json PrefsAsJson() {
  json out = json::object();
  for (const auto& [key, value] : PlayerPrefs::Current()->Values()) {
    if (const auto* i = std::get_if<int32_t>(&value))
      out[key] = *i;
    else if (const auto* f = std::get_if<float>(&value))
      out[key] = std::isfinite(*f) ? json(static_cast<double>(*f))
                                   : json(std::isnan(*f) ? "nan" : (*f > 0 ? "inf" : "-inf"));
    else
      out[key] = std::get<std::string>(value);
  }
  return out;
}

// Why no object of that name can be seen: the reason of the front-most one that is active, else
// of the first one in the scene.
std::string WhyHidden(const std::string& name) {
  const std::vector<GameObject*> all = FindAllNamed(name);
  if (all.empty()) return "there is no object of that name";
  const auto active =
      std::find_if(all.begin(), all.end(), [](GameObject* o) { return o->activeInHierarchy(); });
  return "\"" + name + "\" is not visible: " + WhyNotVisible(active != all.end() ? *active : all.front());
}

void Click(Vec2 screen) {
  Input::QueueMouseMove(screen);
  Input::QueueMouse(0, true, screen);
  Step();
  Input::QueueMouse(0, false, screen);
  Step();
}

CommandResult WantArgs(const Args& args, size_t count, const char* usage) {
  if (args.size() != count) return CommandResult::Error(std::string("usage: ") + usage);
  return {true, ""};
}

// The engine's own commands. `w` holds the whole line (words[0] is the command).
CommandResult RunBuiltin(const std::string& cmd, const Words& w, bool& quit, bool& known) {
  known = true;
  const Args args(w.words.begin() + 1, w.words.end());

  if (cmd == "frames") {
    int n = 0;
    if (args.size() != 1 || !ParseNumber(args[0], n) || n < 0)
      return CommandResult::Error("usage: frames N (N >= 0)");
    for (int i = 0; i < n && !Quitting(); ++i) Step();
    return CommandResult::Done();
  }
  if (cmd == "wait") {
    float s = 0;
    if (args.size() != 1 || !ParseSeconds(args[0], s))
      return CommandResult::Error("usage: wait SECONDS (0 or more)");
    AdvanceSeconds(s);
    return CommandResult::Done();
  }
  if (cmd == "wait-for") {
    float limit = kDefaultWaitForSeconds;
    if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseSeconds(args[1], limit)))
      return CommandResult::Error("usage: wait-for NAME [SECONDS]");
    ScriptClock clock;
    while (!ScriptRunner::FindVisible(args[0])) {
      if (Quitting()) return CommandResult::Done();
      if (clock.Elapsed() >= limit)
        return CommandResult::Error("\"" + args[0] + "\" did not become visible within " +
                                    json(limit).dump() + " s of game time (" + WhyHidden(args[0]) + ")");
      clock.Step();
    }
    return CommandResult::Done();
  }
  if (cmd == "wait-net") {
    float limit = kDefaultWaitNetSeconds;
    if (args.size() > 1 || (args.size() == 1 && !ParseSeconds(args[0], limit)))
      return CommandResult::Error("usage: wait-net [SECONDS] (real time, default 10)");
    if (!WaitForNetwork(limit))
      return CommandResult::Error(std::to_string(Http::InFlight()) +
                                  " HTTP request(s) still unanswered after " + json(limit).dump() +
                                  " s of real time");
    return CommandResult::Done();
  }
  if (cmd == "tap") {
    if (auto r = WantArgs(args, 1, "tap NAME"); !r.ok) return r;
    GameObject* obj = ScriptRunner::FindVisible(args[0]);
    if (!obj) return CommandResult::Error("cannot tap \"" + args[0] + "\": " + WhyHidden(args[0]));
    Click(TapPointOf(*obj));
    return CommandResult::Done();
  }
  if (cmd == "tap-at") {
    float x = 0, y = 0;
    if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) || !std::isfinite(x) ||
        !std::isfinite(y))
      return CommandResult::Error("usage: tap-at X Y (canvas units from the centre, y up)");
    Click(Camera::CanvasToScreen({x, y}));
    return CommandResult::Done();
  }
  if (cmd == "drag") {
    float dx = 0;
    if (args.size() != 2 || !ParseNumber(args[1], dx) || !std::isfinite(dx))
      return CommandResult::Error("usage: drag NAME DX (canvas units)");
    GameObject* obj = ScriptRunner::FindVisible(args[0]);
    if (!obj) return CommandResult::Error("cannot drag \"" + args[0] + "\": " + WhyHidden(args[0]));
    const Vec2 from = CanvasCentre(*obj);
    Input::QueueMouseMove(Camera::CanvasToScreen(from));
    Input::QueueMouse(0, true, Camera::CanvasToScreen(from));
    Step();
    for (int i = 1; i <= kDragMoveFrames && !Quitting(); ++i) {
      Input::QueueMouseMove(Camera::CanvasToScreen({from.x + dx * i / kDragMoveFrames, from.y}));
      Step();
    }
    Input::QueueMouse(0, false, Camera::CanvasToScreen({from.x + dx, from.y}));
    Step();
    return CommandResult::Done();
  }
  if (cmd == "key") {
    if (auto r = WantArgs(args, 1, "key NAME (an SDL key name: Space, Escape, F2, A...)"); !r.ok) return r;
    // The name a real key press carries (SDL spells it "Space", "A"...), so any spelling SDL
    // knows works and a key that does not exist is a mistake, not a press nobody sees.
    const SDL_Keycode code = SDL_GetKeyFromName(args[0].c_str());
    if (code == SDLK_UNKNOWN)
      return CommandResult::Error("there is no key named \"" + args[0] +
                                  "\" (SDL key names: Space, Escape, Return, F2, A...)");
    const std::string name = SDL_GetKeyName(code);
    Input::QueueKey(name, true);
    Step();
    Input::QueueKey(name, false);
    Step();
    return CommandResult::Done();
  }
  if (cmd == "wheel") {
    int steps = 0;
    if (args.size() != 1 || !ParseNumber(args[0], steps) || steps == 0)
      return CommandResult::Error("usage: wheel STEPS (whole notches, up or away from you > 0)");
    Input::QueueWheel(static_cast<float>(steps));
    Step();
    return CommandResult::Done();
  }
  if (cmd == "pause" || cmd == "resume") {
    if (auto r = WantArgs(args, 0, cmd == "pause" ? "pause" : "resume"); !r.ok) return r;
    Engine::Get().SetPaused(cmd == "pause");
    return CommandResult::Done();
  }
  if (cmd == "redraw") {
    if (auto r = WantArgs(args, 0, "redraw"); !r.ok) return r;
    if (Backend* backend = Engine::Get().backend()) backend->RedrawWhole();
    Step();
    return CommandResult::Done();
  }
  if (cmd == "quit") {
    if (auto r = WantArgs(args, 0, "quit"); !r.ok) return r;
    quit = true;
    return CommandResult::Done();
  }
  if (cmd == "prefs") {
    if (auto r = WantArgs(args, 0, "prefs"); !r.ok) return r;
    return CommandResult::Value(PrefsAsJson());
  }
  if (cmd == "text") {
    if (auto r = WantArgs(args, 1, "text NAME"); !r.ok) return r;
    GameObject* obj = ScriptRunner::FindVisible(args[0]);
    if (!obj) {
      const std::vector<GameObject*> all = FindAllNamed(args[0]);
      if (!all.empty()) obj = all.front();
    }
    if (!obj) return CommandResult::Error("no object named \"" + args[0] + "\"");
    const Text* text = obj->GetComponent<Text>();
    if (!text) text = obj->GetComponentInChildren<Text>(/*includeInactive=*/true);
    if (!text) return CommandResult::Error("\"" + args[0] + "\" has no text");
    return CommandResult::Value(text->text);
  }
  if (cmd == "visible") {
    if (auto r = WantArgs(args, 1, "visible NAME"); !r.ok) return r;
    return CommandResult::Value(ScriptRunner::FindVisible(args[0]) != nullptr);
  }
  if (cmd == "set-pref") {
    const char* usage = "usage: set-pref KEY int|float|string VALUE";
    if (args.size() < 2) return CommandResult::Error(usage);
    const std::string& key = args[0];
    const std::string& type = args[1];
    PreferenceStore& store = *PlayerPrefs::Current();
    if (type == "string") {
      store.SetString(key, w.Rest(3));
    } else if (type == "int") {
      int32_t v = 0;
      if (args.size() != 3 || !ParseNumber(args[2], v))
        return CommandResult::Error("set-pref: int wants a whole number");
      store.SetInt(key, v);
    } else if (type == "float") {
      float v = 0;
      if (args.size() != 3 || !ParseNumber(args[2], v))
        return CommandResult::Error("set-pref: float wants a number");
      store.SetFloat(key, v);
    } else {
      return CommandResult::Error(usage);
    }
    if (!store.Save()) return CommandResult::Error("set-pref: the store could not be saved (see the log)");
    return CommandResult::Done();
  }
  if (cmd == "screenshot") {
    const std::string path = w.Rest(1);
    if (path.empty()) return CommandResult::Error("usage: screenshot PATH");
    ScreenCapture::CaptureScreenshot(path);
    Step();
    if (!ScreenCapture::WasWritten(path))
      return CommandResult::Error("screenshot: " + path + " was not written (see the log)");
    return CommandResult::Done();
  }
  if (cmd == "seed") {
    uint64_t n = 0;
    if (args.size() != 1 || !ParseNumber(args[0], n))
      return CommandResult::Error("usage: seed N (a whole number)");
    Random::Seed(n);
    return CommandResult::Done();
  }
  if (cmd == "date") {
    Clock::Date d;
    if (args.size() != 1 || !ParseIsoDate(args[0], d)) return CommandResult::Error("usage: date YYYY-MM-DD");
    Clock::SetToday(d);
    return CommandResult::Done();
  }
  if (cmd == "net") {
    if (args.size() == 1 && args[0] == "online")
      Device::SetReachabilityOverride(true);
    else if (args.size() == 1 && args[0] == "offline")
      Device::SetReachabilityOverride(false);
    else if (args.size() == 1 && args[0] == "auto")
      Device::SetReachabilityOverride(std::nullopt);
    else
      return CommandResult::Error("usage: net online|offline|auto");
    return CommandResult::Done();
  }
  known = false;
  return CommandResult::Error("unknown command");
}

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
  const Words w = Split(line);
  if (w.words.empty() || w.words[0][0] == '#') return CommandResult::Done();
  const std::string& cmd = w.words[0];
  bool known = false;
  CommandResult r = RunBuiltin(cmd, w, quit_, known);
  if (known) return r;
  if (const CommandHandler* handler = Automation::Find(cmd)) {
    CommandResult result = (*handler)(Args(w.words.begin() + 1, w.words.end()));
    if (result.ok && result.text.empty()) result = CommandResult::Done();
    return result;
  }
  return CommandResult::Error("unknown command \"" + cmd + "\"");
}

bool ScriptRunner::RunLine(const std::string& line, int lineNumber) {
  const Words w = Split(line);
  if (w.words.empty() || w.words[0][0] == '#') return true;
  CommandResult r = Execute(line);
  if (!r.ok) {
    err_ << "fruitspin: script line " << lineNumber << ": " << Shorten(line) << ": " << Shorten(r.text)
         << std::endl;
    return false;
  }
  out_ << r.text << std::endl;  // flushed: a program driving us through a pipe sees each answer at once
  if (Quitting()) quit_ = true;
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
    const Words w = Split(line);
    if (w.words.empty() || w.words[0][0] == '#') continue;
    if (!started && !IsPreludeCommand(w.words[0])) {
      started = true;
      if (!beforeFirstScene()) return 1;
    }
    if (!RunLine(line, number)) return 2;
  }
  if (!started && !beforeFirstScene()) return 1;
  return 0;
}
