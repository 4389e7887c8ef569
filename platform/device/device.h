// The device: folders, opening addresses, reachability, vibration, screen capture, app state.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/sprite.h"

class Device {
 public:
  // Persistent data folder ($XDG_DATA_HOME/fruitspin or --data-dir) and a temporary folder.
  static const std::string& PersistentDataPath();
  static const std::string& TemporaryCachePath();
  static void SetPaths(const std::string& persistent, const std::string& temporary);
  // Opens an http(s) address with xdg-open, started with an argument list (never a shell).
  // Returns false for other schemes or when it cannot start. Every call is recorded.
  // The program gets the environment kept by KeepStartEnvironment, when one was kept.
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();
  // Keeps a copy of the environment as it is now: the player's, before the game sets variables
  // for its own libraries (a compose table, rasteriser threads, a bus that refuses), which the
  // programs it starts for the player must not inherit.
  static void KeepStartEnvironment();
  // Whether the internet is reachable: a real check (cached a few seconds), unless overridden.
  static bool InternetReachable();
  static void SetReachabilityOverride(std::optional<bool> reachable);
  // Vibrates once: the open gamepads rumble; without one SDL haptic when present, otherwise a
  // short shake of the view.
  static void Vibrate();
  static int VibrationCount();
  // Current shake offset of the view in pixels (the renderer applies it).
  static float ShakeOffset();
  // When true, OpenURL records without starting a program (tests, headless).
  static inline RunLocal<bool> dryRun{false};
};

class ScreenCapture {
 public:
  // Writes the frame being drawn to a PNG at the end of the frame (step 8). Logged on failure.
  static void CaptureScreenshot(const std::string& path);
  // The same as a 24-bit RGB PNG (no alpha), for pictures that leave the game. `path` is
  // replaced only once the new picture is complete; `done(true)` then runs, `done(false)` when
  // nothing could be written (the reason is logged).
  static void CaptureScreenshotRGB(const std::string& path, std::function<void(bool written)> done);
  // Captures the frame to a sprite at the end of the frame and hands it over.
  static void CaptureToSprite(std::function<void(Sprite)> done);
  // Step 8: performs what was asked this frame.
  static void EndOfFrame();
  // Whether a capture waits for this frame's end (a headless renderer draws such frames).
  static bool Pending();
  // Writes an RGBA surface as PNG (a temporary beside `path`, renamed over it; the folder must
  // exist); false on failure.
  static bool SavePng(struct SDL_Surface* surface, const std::string& path);
  // Whether the last end-of-frame capture wrote `path`.
  static bool WasWritten(const std::string& path);
};
