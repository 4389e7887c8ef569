// The game's screens, panels and cards in one table: what shows each one, which button the
// confirming keys press (Return, Space, a gamepad's A), which one the way back presses (Escape,
// a gamepad's B) and which buttons the focus ring visits. The keyboard and the gamepad read
// nothing else, so a new screen is one row here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class GameObject;

// Names that stand for a deed rather than a button of that name.
namespace ScreenAction {
inline constexpr std::string_view kThrow = "@throw";              // a tap on the play field (or play area)
inline constexpr std::string_view kPause = "@pause";              // the pause card over a level
inline constexpr std::string_view kCloseGift = "@closeGift";      // the gift panel, which closes itself later
inline constexpr std::string_view kCloseReward = "@closeReward";  // the daily reward box, likewise
inline constexpr std::string_view kCloseSettings = "@closeSettings";  // the settings strip, once open
inline constexpr std::string_view kAskQuit = "@askQuit";  // the small card that asks before quitting
inline bool Is(std::string_view name) { return !name.empty() && name.front() == '@'; }
}  // namespace ScreenAction

struct ScreenRow {
  std::string caption;  // what a player calls it (for logs and test names)
  std::string root;     // the object whose visibility means the screen is up
  std::string parent;   // the root's parent, where another object shares the root's name ("" any)
  // The confirming keys press the first of these that shows; none: they do nothing.
  std::vector<std::string> defaults;
  // The way back presses the first of these that shows; none shown: nothing happens (never a quit).
  std::vector<std::string> backs;
  // The buttons the focus ring visits, in reading order (those not shown are passed over).
  std::vector<std::string> focus;
};

// Every screen, front to back: of two screens on the same canvas, the earlier row is in front.
const std::vector<ScreenRow>& ScreenTable();

// The row of the screen in front (canvases by drawing order, then the table's order), or nullptr
// when none shows.
const ScreenRow* FrontScreen();
// The shown root object of that row, or nullptr.
GameObject* ScreenRoot(const ScreenRow& row);
// The first of `names` a player could press now: an action name as it is, or a shown and
// interactable button's name; "" when there is none.
std::string FirstPressable(const std::vector<std::string>& names);
// The shown, interactable button of that name that is front-most, or nullptr.
GameObject* PressableButton(const std::string& name);
// The same for each of `names` that has one, in the order of `names` (one walk of the scene).
std::vector<GameObject*> PressableButtons(const std::vector<std::string>& names);
