// How often a frame is drawn. Every frame is stepped (the game's speeds are per frame); only the
// drawing of a still screen drops to every other frame: no play under way, no input for
// kStillSeconds, and the player has not asked for smooth menus. The next input, or play starting,
// brings every frame back. In the browser a page in the background draws nothing, and one that
// asks for reduced motion has its still screens drawn every other frame even with smooth menus.
#pragma once
#include <functional>

class DrawRate {
 public:
  static constexpr double kStillSeconds = 1.0;  // of real time without input

  // Whether play is under way (the game's own test). Without one every frame is drawn: only the
  // game knows that its screens show nothing but ambient motion.
  static void SetPlaying(std::function<bool()> playing);
  // The player's "smooth menus": still screens are drawn every frame too.
  static void SetSmoothMenus(bool on);
  static bool SmoothMenus();
  // The browser's page: it asks for reduced motion; it is in the background.
  static void SetReducedMotion(bool on);
  static void SetHidden(bool hidden);

  // The engine, once a frame after input is read: whether this frame is drawn. `input` tells
  // whether any input came or is held this frame, `now` is the real clock in seconds.
  static bool DrawThisFrame(bool input, double now);
};
