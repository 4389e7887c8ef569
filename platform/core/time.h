// Frame timing: scaled and unscaled frame time, the game clock and the real clock.
#pragma once
#include <ctime>
#include <string>

#include "platform/core/run_local.h"

struct Time {
  static inline RunLocal<float> deltaTime{0.0f};             // seconds of game time this frame (scaled)
  static inline RunLocal<float> unscaledDeltaTime{0.0f};     // seconds of real time this frame
  static inline RunLocal<float> fixedDeltaTime{0.02f};       // the fixed physics step, seconds
  static inline RunLocal<float> time{0.0f};                  // game clock, seconds since start
  static inline RunLocal<float> unscaledTime{0.0f};          // unscaled game clock
  static inline RunLocal<double> realtimeSinceStartup{0.0};  // real clock, seconds since start
  static inline RunLocal<float> timeScale{1.0f};             // stays 1 in this game
  static inline RunLocal<int> frameCount{0};                 // frames run since start
  static inline RunLocal<bool> inFixedStep{false};           // true while FixedUpdate and physics run
};

struct Application {
  static inline RunLocal<int> targetFrameRate{60};  // frames per second the window loop aims at
  // Asks the frame loop to stop after this frame (calls OnApplicationQuit).
  static void Quit();
  // Whether the program ends itself on the player's request: a web page never does, it is left
  // with the browser's own controls.
  static constexpr bool CanQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
  }
  // Whether the device has a keyboard to speak of (false on a touch-only phone or tablet).
  static inline RunLocal<bool> hasKeyboard{true};
};

// Today's date as the game sees it. The window clock uses the system date; headless runs and the
// automation `date` command may fix it.
struct Clock {
  struct Date {
    int year = 2000, month = 1, day = 1;
  };
  static Date Today();
  // Fixes today's date (year, month 1-12, day 1-31); Reset returns to the system date.
  static void SetToday(Date d);
  static void Reset();
  // "MM/dd/yyyy".
  static std::string FormatDate(Date d);
  // Parses "MM/dd/yyyy"; false on anything else (the date is left unchanged).
  static bool ParseDate(const std::string& text, Date& out);
  // Whole days from a to b (b later is positive).
  static int DaysBetween(Date a, Date b);
};
