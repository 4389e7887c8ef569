// Test fixture for game tests: a fresh temporary data folder, a headless engine on a seeded
// random sequence and a fixed date, the real "Game" scene loaded and started, and helpers to
// run frames, tap widgets by name and read the player record.
//
//   class StageTest : public GameFixture {};
//   TEST_F(StageTest, ThrowSpendsALife) { Tap("Play"); RunSeconds(2); Tap("TouchArea"); ... }
//
// Override BeforeStart() to write the player record before the scene starts (a later launch
// with stored values); Relaunch() restarts the game on the same data folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/time.h"
#include "play/game_controller.h"
#include "play/initialization.h"
#include "scenes/game_scene_parts.h"

class GameObject;
namespace DemoAds {
enum class Format;
}

class GameFixture : public ::testing::Test {
 public:
  GameFixture() { registerScenes_ = &RegisterGameScenes; }

 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs before the game scene is loaded, with the store open: set up stored values here.
  virtual void BeforeStart() {}

  // Starts the engine and the game scene on `dataDir` (SetUp does it once).
  void StartGame();
  // Ends the run (the store is saved as the game leaves it).
  void StopGame();
  // Stops and starts again on the same data folder: a later launch of the app.
  void Relaunch();

  void RunFrames(int frames = 1);
  // Whole frames of 1/60 s covering `seconds`.
  void RunSeconds(float seconds);
  // Runs frame by frame until `done` holds (true) or `maxSeconds` of game time pass (false).
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30.0f);

  // The front-most widget of that name that is active with all its parents, or nullptr.
  GameObject* Widget(const std::string& name) const;
  // Any object of the scene of that name (active or not, first in scene order), or nullptr.
  GameObject* Object(const std::string& name) const;
  // Whether a player sees it: the automation's `visible` (active, not scaled to zero, not clear).
  bool Visible(const std::string& name) const;
  // Whether some object of that name is shown (active with all its parents), at whatever scale.
  bool Active(const std::string& name) const;
  // A tap (press and release, two frames) at the centre of that visible widget. Succeeds only
  // when the press landed on it: the widget (or the button it belongs to, or one inside it) took
  // the press. Otherwise the failure says why (not visible, nothing took the press, or what in
  // front took it): EXPECT_TRUE(Tap("btnPlay")).
  ::testing::AssertionResult Tap(const std::string& name);
  // A tap at a point of the canvas (reference units, origin at the centre, y up).
  void TapAt(Vec2 canvasPoint);
  // A key (an SDL key name, or a gamepad button such as "Pad A") pressed and released, two frames.
  void PressKey(const std::string& key);
  // Loads a demo UNITY interstitial or rewarded video at once and shows it; false when it did not
  // come up.
  bool ShowDemoAd(DemoAds::Format format);
  // The text of that widget or of the first text under it ("" when none).
  std::string TextOf(const std::string& name) const;

  int PrefInt(const std::string& key, int def = 0) const;
  float PrefFloat(const std::string& key, float def = 0.0f) const;
  std::string PrefString(const std::string& key, const std::string& def = "") const;
  bool HasPref(const std::string& key) const;

  GameController* game() const { return GameController::Instance; }
  Initialization* init() const;
  // Whole fruit on the field (objects tagged "Fruit").
  int FruitCount() const;
  // Runs until the current stage is live and the weapon may be thrown.
  bool WaitUntilThrowable(float maxSeconds = 10.0f);
  // Throws (GameController.Play) and runs until the weapon is back and ready, or the stage ends.
  void ThrowAndWait(float maxSeconds = 5.0f) {
    if (!game()) return;
    game()->Play();
    RunFrames(1);
    RunUntil([this] { return !game()->isPlaying || game()->canThrow; }, maxSeconds);
  }

  // Log lines written during the test (errors start with "ERROR: ").
  const std::vector<std::string>& LogLines() const { return logLines_; }
  bool Logged(const std::string& fragment) const;

  std::string dataDir;             // fresh for each test
  uint64_t seed = 20240601;        // Random is seeded with it before the scene starts
  Clock::Date today{2026, 3, 14};  // the game's date
  int screenWidth = 180;           // the headless surface (a test that keeps screenshots asks for more)
  int screenHeight = 320;

 private:
  void (*registerScenes_)() = nullptr;
  std::vector<std::string> logLines_;
  bool running_ = false;
};
