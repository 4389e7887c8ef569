// The script runner's own commands (`frames`, `tap`, `wait-for`...), registered in the automation
// registry beside the game's and the services' ones; they cannot be replaced there.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <optional>
#include <ostream>
#include <thread>

#include "app/command_line.h"
#include "app/script_runner.h"
#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/device/gamepad.h"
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

CommandResult FramesCommand(CommandCall& call) {
  const Args& args = call.args;
  int n = 0;
  if (args.size() != 1 || !ParseNumber(args[0], n) || n < 0)
    return CommandResult::Error("usage: frames N (N >= 0)");
  for (int i = 0; i < n && !Quitting(); ++i) Step();
  return CommandResult::Done();
}

CommandResult WaitCommand(CommandCall& call) {
  const Args& args = call.args;
  float s = 0;
  if (args.size() != 1 || !ParseSeconds(args[0], s))
    return CommandResult::Error("usage: wait SECONDS (0 or more)");
  AdvanceSeconds(s);
  return CommandResult::Done();
}

CommandResult WaitForCommand(CommandCall& call) {
  const Args& args = call.args;
  float limit = kDefaultWaitForSeconds;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !ParseSeconds(args[1], limit)))
    return CommandResult::Error("usage: wait-for NAME [SECONDS]");
  ScriptClock clock;
  while (!ScriptRunner::FindVisible(args[0])) {
    if (Quitting()) return CommandResult::Done();
    if (clock.Elapsed() >= limit)
      return CommandResult::Error("\"" + args[0] + "\" did not become visible within " + json(limit).dump() +
                                  " s of game time (" + WhyHidden(args[0]) + ")");
    clock.Step();
  }
  return CommandResult::Done();
}

CommandResult WaitNetCommand(CommandCall& call) {
  const Args& args = call.args;
  float limit = kDefaultWaitNetSeconds;
  if (args.size() > 1 || (args.size() == 1 && !ParseSeconds(args[0], limit)))
    return CommandResult::Error("usage: wait-net [SECONDS] (real time, default 10)");
  if (!WaitForNetwork(limit))
    return CommandResult::Error(std::to_string(Http::InFlight()) +
                                " HTTP request(s) still unanswered after " + json(limit).dump() +
                                " s of real time");
  return CommandResult::Done();
}

CommandResult TapCommand(CommandCall& call) {
  const Args& args = call.args;
  if (auto r = WantArgs(args, 1, "tap NAME"); !r.ok) return r;
  GameObject* obj = ScriptRunner::FindVisible(args[0]);
  if (!obj) return CommandResult::Error("cannot tap \"" + args[0] + "\": " + WhyHidden(args[0]));
  Click(TapPointOf(*obj));
  return CommandResult::Done();
}

CommandResult TapAtCommand(CommandCall& call) {
  const Args& args = call.args;
  float x = 0, y = 0;
  if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) || !std::isfinite(x) ||
      !std::isfinite(y))
    return CommandResult::Error("usage: tap-at X Y (canvas units from the centre, y up)");
  Click(Camera::CanvasToScreen({x, y}));
  return CommandResult::Done();
}

CommandResult DragCommand(CommandCall& call) {
  const Args& args = call.args;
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

// The Input key of `key NAME` (an SDL key name) or `key pad BUTTON` (a gamepad button).
CommandResult KeyNamed(const Args& args, std::string& key) {
  if (args.size() == 1 && args[0] != "pad") {
    // The name a real key press carries (SDL spells it "Space", "A"...), so any spelling SDL
    // knows works and a key that does not exist is a mistake, not a press nobody sees.
    const SDL_Keycode code = SDL_GetKeyFromName(args[0].c_str());
    if (code == SDLK_UNKNOWN)
      return CommandResult::Error(
          "there is no key named \"" + args[0] +
          "\" (SDL key names: Space, Escape, Return, F2, A...; key pad BUTTON for a gamepad)");
    key = SDL_GetKeyName(code);
    return CommandResult::Done();
  }
  if (args.size() != 2 || args[0] != "pad")
    return CommandResult::Error(
        "usage: key NAME (an SDL key name: Space, Escape, F2, A...) or key pad BUTTON (a, b, start, up, "
        "lb...)");
  const std::optional<std::string> pad = Gamepads::KeyFor(args[1]);
  if (!pad) {
    std::string names;
    for (const std::string& n : Gamepads::SpokenNames()) names += (names.empty() ? "" : ", ") + n;
    return CommandResult::Error("key pad: no gamepad button \"" + args[1] + "\" (one of " + names + ")");
  }
  key = *pad;
  return CommandResult::Done();
}

CommandResult KeyCommand(CommandCall& call) {
  const Args& args = call.args;
  std::string key;
  if (auto r = KeyNamed(args, key); !r.ok) return r;
  Input::QueueKey(key, true);
  Step();
  Input::QueueKey(key, false);
  Step();
  return CommandResult::Done();
}

CommandResult WheelCommand(CommandCall& call) {
  const Args& args = call.args;
  int steps = 0;
  if (args.size() != 1 || !ParseNumber(args[0], steps) || steps == 0)
    return CommandResult::Error("usage: wheel STEPS (whole notches, up or away from you > 0)");
  Input::QueueWheel(static_cast<float>(steps));
  Step();
  return CommandResult::Done();
}

CommandResult PauseCommand(CommandCall& call) {
  const Args& args = call.args;
  if (auto r = WantArgs(args, 0, "pause"); !r.ok) return r;
  Engine::Get().SetPaused(true);
  return CommandResult::Done();
}

CommandResult ResumeCommand(CommandCall& call) {
  const Args& args = call.args;
  if (auto r = WantArgs(args, 0, "resume"); !r.ok) return r;
  Engine::Get().SetPaused(false);
  return CommandResult::Done();
}

CommandResult RedrawCommand(CommandCall& call) {
  if (auto r = WantArgs(call.args, 0, "redraw"); !r.ok) return r;
  if (Backend* backend = Engine::Get().backend()) backend->RedrawWhole();
  Step();
  return CommandResult::Done();
}

CommandResult QuitCommand(CommandCall& call) {
  const Args& args = call.args;
  if (auto r = WantArgs(args, 0, "quit"); !r.ok) return r;
  call.stopScript = true;
  return CommandResult::Done();
}

CommandResult PrefsCommand(CommandCall& call) {
  const Args& args = call.args;
  if (auto r = WantArgs(args, 0, "prefs"); !r.ok) return r;
  return CommandResult::Value(PrefsAsJson());
}

CommandResult TextCommand(CommandCall& call) {
  const Args& args = call.args;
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

CommandResult VisibleCommand(CommandCall& call) {
  const Args& args = call.args;
  if (auto r = WantArgs(args, 1, "visible NAME"); !r.ok) return r;
  return CommandResult::Value(ScriptRunner::FindVisible(args[0]) != nullptr);
}

CommandResult SetPrefCommand(CommandCall& call) {
  const Args& args = call.args;
  const char* usage = "usage: set-pref KEY int|float|string VALUE";
  if (args.size() < 2) return CommandResult::Error(usage);
  const std::string& key = args[0];
  const std::string& type = args[1];
  PreferenceStore& store = *PlayerPrefs::Current();
  if (type == "string") {
    store.SetString(key, call.Rest(2));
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

CommandResult ScreenshotCommand(CommandCall& call) {
  const std::string path = call.Rest(0);
  if (path.empty()) return CommandResult::Error("usage: screenshot PATH");
  ScreenCapture::CaptureScreenshot(path);
  Step();
  if (!ScreenCapture::WasWritten(path))
    return CommandResult::Error("screenshot: " + path + " was not written (see the log)");
  return CommandResult::Done();
}

CommandResult SeedCommand(CommandCall& call) {
  const Args& args = call.args;
  uint64_t n = 0;
  if (args.size() != 1 || !ParseNumber(args[0], n))
    return CommandResult::Error("usage: seed N (a whole number)");
  Random::Seed(n);
  return CommandResult::Done();
}

CommandResult DateCommand(CommandCall& call) {
  const Args& args = call.args;
  Clock::Date d;
  if (args.size() != 1 || !ParseIsoDate(args[0], d)) return CommandResult::Error("usage: date YYYY-MM-DD");
  Clock::SetToday(d);
  return CommandResult::Done();
}

CommandResult NetCommand(CommandCall& call) {
  const Args& args = call.args;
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

}  // namespace

void RegisterScriptCommands() {
  static constexpr std::pair<const char*, CommandResult (*)(CommandCall&)> kCommands[] = {
      {"frames", FramesCommand},    {"wait", WaitCommand},        {"wait-for", WaitForCommand},
      {"wait-net", WaitNetCommand}, {"tap", TapCommand},          {"tap-at", TapAtCommand},
      {"drag", DragCommand},        {"key", KeyCommand},          {"wheel", WheelCommand},
      {"pause", PauseCommand},      {"resume", ResumeCommand},    {"redraw", RedrawCommand},
      {"quit", QuitCommand},        {"prefs", PrefsCommand},      {"text", TextCommand},
      {"visible", VisibleCommand},  {"set-pref", SetPrefCommand}, {"screenshot", ScreenshotCommand},
      {"seed", SeedCommand},        {"date", DateCommand},        {"net", NetCommand},
  };
  for (const auto& [name, run] : kCommands) Automation::RegisterEngineCommand(name, run);
}
