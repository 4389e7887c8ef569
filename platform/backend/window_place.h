// Where the game's window opens. The size and place it had when the game last closed, if the
// display it was on is still there; else a 9:16 window that fits the first display's usable area
// (the screen less its panels), never taller than 960. Kept in a small file of its own under
// XDG_STATE_HOME, apart from the player's record: it describes this desktop, not the game.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowPlace {
  WindowRect window;   // the window's frame origin and its inner size, in desktop pixels
  WindowRect display;  // the bounds of the display it was on
};

struct DisplayArea {
  WindowRect bounds;
  WindowRect usable;
};

namespace WindowPlaces {

// Smallest window the game allows.
constexpr int kMinWidth = 90;
constexpr int kMinHeight = 160;

// $XDG_STATE_HOME/fruitspin/window.json (a relative XDG_STATE_HOME is ignored, as the XDG
// base directory rules ask), else ~/.local/state/fruitspin/window.json; "" without a home.
std::string DefaultFile();
// The remembered place; nothing (and why, in `why`) for a missing, unreadable or implausible file.
std::optional<WindowPlace> Load(const std::string& path, std::string* why = nullptr);
// Writes the place atomically, making its folder; false with the reason in `error`.
bool Save(const std::string& path, const WindowPlace& place, std::string& error);
// The window to open among `displays` (the first is the primary), for a game whose default
// window is `defaultW` x `defaultH`. Empty displays: the default size, at 0,0.
WindowRect Choose(const std::vector<DisplayArea>& displays, const std::optional<WindowPlace>& saved,
                  int defaultW, int defaultH);

}  // namespace WindowPlaces
