// A gamepad made by SDL's virtual joystick driver: plugged in at construction, pulled out at
// destruction, its buttons and stick set by the test, its rumbles counted. The game reads it
// through SDL's game controller layer exactly as it reads a real pad.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

class VirtualPad {
 public:
  VirtualPad() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      ADD_FAILURE() << "no game controller layer: " << SDL_GetError();
      return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Fruit Spin test pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      auto* pad = static_cast<VirtualPad*>(self);
      ++pad->rumbles;
      pad->lastStrength = std::max(low, high);
      return 0;
    };
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) {
      ADD_FAILURE() << "cannot attach a virtual pad: " << SDL_GetError();
      return;
    }
    joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_) ADD_FAILURE() << "cannot open the virtual pad: " << SDL_GetError();
  }
  ~VirtualPad() {
    Unplug();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Hold(SDL_GameControllerButton button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  // -32768 (left, up) .. 32767 (right, down).
  void Stick(SDL_GameControllerAxis axis, Sint16 value) {
    if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }
  bool Plugged() const { return joystick_ != nullptr; }

  int rumbles = 0;
  Uint16 lastStrength = 0;

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};
