// Gamepads through SDL's game controller layer, plugged in or pulled out at any time. Each
// frame their buttons, d-pad and left stick become keys of Input ("Pad A", "Pad Up"...), so the
// game, the automation's `key pad a` and the tests read them as they read the keyboard.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PadKey {
inline constexpr const char* kA = "Pad A";
inline constexpr const char* kB = "Pad B";
inline constexpr const char* kX = "Pad X";
inline constexpr const char* kY = "Pad Y";
inline constexpr const char* kStart = "Pad Start";
inline constexpr const char* kBack = "Pad Back";
inline constexpr const char* kUp = "Pad Up";
inline constexpr const char* kDown = "Pad Down";
inline constexpr const char* kLeft = "Pad Left";
inline constexpr const char* kRight = "Pad Right";
inline constexpr const char* kLeftShoulder = "Pad LB";
inline constexpr const char* kRightShoulder = "Pad RB";
}  // namespace PadKey

class Gamepads {
 public:
  // Step 1 of the frame: opens pads plugged in, closes those pulled out, and queues the keys
  // whose state changed. Starts SDL's game controller layer the first time; the pads close with
  // the engine run.
  static void Poll();
  // Rumbles every open pad for `ms` milliseconds; false when none could.
  static bool Rumble(float strength, int ms);
  // How many pads are open.
  static int Count();
  // The Input key of a button as scripts name it ("a", "start", "up", "lb"...), or nothing.
  static std::optional<std::string> KeyFor(std::string_view spoken);
  // The names KeyFor knows, for usage lines.
  static const std::vector<std::string>& SpokenNames();
};
