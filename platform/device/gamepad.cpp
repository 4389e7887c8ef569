// Gamepads read by state each frame (no event queue of their own): a button, d-pad direction or
// stick push that changed since the last frame becomes a key press or release in Input.
#include "platform/device/gamepad.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"

namespace {

struct Mapped {
  SDL_GameControllerButton button;
  const char* key;
  const char* spoken;
  int stick = -1;  // the left stick's push that counts as this button (up, down, left, right)
};
constexpr std::array<Mapped, 12> kButtons{{
    {SDL_CONTROLLER_BUTTON_A, PadKey::kA, "a"},
    {SDL_CONTROLLER_BUTTON_B, PadKey::kB, "b"},
    {SDL_CONTROLLER_BUTTON_X, PadKey::kX, "x"},
    {SDL_CONTROLLER_BUTTON_Y, PadKey::kY, "y"},
    {SDL_CONTROLLER_BUTTON_START, PadKey::kStart, "start"},
    {SDL_CONTROLLER_BUTTON_BACK, PadKey::kBack, "back"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadKey::kUp, "up", 0},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadKey::kDown, "down", 1},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadKey::kLeft, "left", 2},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadKey::kRight, "right", 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadKey::kLeftShoulder, "lb"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadKey::kRightShoulder, "rb"},
}};

// The left stick counts as the d-pad once pushed past half way, and lets go below a third, so
// a stick resting near the line does not flicker.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 10000;

struct Pads {
  bool started = false, failed = false;
  std::vector<SDL_GameController*> open;
  std::set<std::string> held;      // the keys the pads hold, as Input was told
  std::array<bool, 4> stick = {};  // up, down, left, right

  ~Pads() {
    // SDL shut down before the run ended has closed the pads itself.
    if (!started || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (SDL_GameController* pad : open) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
};

Pads& State() { return RunContext::Get<Pads>(); }

bool Start(Pads& p) {
  if (p.started || p.failed) return p.started;
  // A headless run keeps its own SIGINT and SIGTERM handling.
  if (Engine::Get().Config().headless) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    p.failed = true;
    Log::Info(std::string("gamepads: none can be used (") + SDL_GetError() + ")");
    return false;
  }
  // Read by state: their events would only fill a queue nobody reads in a headless run.
  SDL_GameControllerEventState(SDL_IGNORE);
  SDL_JoystickEventState(SDL_IGNORE);
  p.started = true;
  return true;
}

void Plugging(Pads& p) {
  std::erase_if(p.open, [](SDL_GameController* pad) {
    if (SDL_GameControllerGetAttached(pad)) return false;
    Log::Info(std::string("gamepad: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") +
              " pulled out");
    SDL_GameControllerClose(pad);
    return true;
  });
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    const bool known = std::any_of(p.open.begin(), p.open.end(), [id](SDL_GameController* pad) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
    });
    if (known) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
      p.open.push_back(pad);
      Log::Info(std::string("gamepad: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") +
                " plugged in");
    }
  }
}

// Updates the stick's four pushes with hysteresis.
void ReadStick(Pads& p) {
  int x = 0, y = 0;
  for (SDL_GameController* pad : p.open) {
    const int px = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int py = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (std::abs(px) > std::abs(x)) x = px;
    if (std::abs(py) > std::abs(y)) y = py;
  }
  const int along[4] = {-y, y, -x, x};  // SDL's stick y grows downwards
  for (int d = 0; d < 4; ++d) p.stick[d] = p.stick[d] ? along[d] > kStickRelease : along[d] > kStickPress;
}

}  // namespace

void Gamepads::Poll() {
  Pads& p = State();
  if (!Start(p)) return;
  SDL_GameControllerUpdate();
  Plugging(p);
  ReadStick(p);
  std::set<std::string> now;
  for (const Mapped& m : kButtons) {
    bool down = m.stick >= 0 && p.stick[static_cast<size_t>(m.stick)];
    for (SDL_GameController* pad : p.open) down = down || SDL_GameControllerGetButton(pad, m.button);
    if (down) now.insert(m.key);
  }
  for (const std::string& key : p.held)
    if (!now.count(key)) Input::QueueKey(key, false);
  for (const std::string& key : now)
    if (!p.held.count(key)) Input::QueueKey(key, true);
  p.held = std::move(now);
}

bool Gamepads::Rumble(float strength, int ms) {
  Pads& p = State();
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xffff);
  bool any = false;
  for (SDL_GameController* pad : p.open)
    any = SDL_GameControllerRumble(pad, level, level, static_cast<Uint32>(std::max(ms, 0))) == 0 || any;
  return any;
}

int Gamepads::Count() { return static_cast<int>(State().open.size()); }

std::optional<std::string> Gamepads::KeyFor(std::string_view spoken) {
  std::string lower(spoken);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Mapped& m : kButtons)
    if (lower == m.spoken) return std::string(m.key);
  return std::nullopt;
}

const std::vector<std::string>& Gamepads::SpokenNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    all.reserve(kButtons.size());
    for (const Mapped& m : kButtons) all.emplace_back(m.spoken);
    return all;
  }();
  return names;
}
