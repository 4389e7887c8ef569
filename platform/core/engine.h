// The frame loop, the back end and the per-frame services. The order of one frame lives here
// and only here (RunFrame):
//   1. input events are read into this frame's state;
//   2. fixed steps of 0.02 s of game time, as many as have accrued: FixedUpdate, the physics
//      step, then trigger enter/leave callbacks;
//   3. Start for components that have not started, then Update;
//   4. routines whose wait is over resume; finished HTTP requests deliver their results;
//   5. tweens advance; delayed calls and delayed destroys that are due run;
//   6. LateUpdate;
//   7. render: world, then canvas, then the immediate-mode pass (OnGUI);
//   8. end-of-frame routines resume (screen capture happens here);
//   9. destroyed objects are removed (OnDestroy); a pending scene switch happens.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/render/sprite.h"

class Backend;
class Component;
class Renderer;
class PreferenceStore;

struct EngineConfig {
  bool headless = false;  // no window, manual clock, offscreen surface
  int width = 540;        // window or offscreen size in pixels
  int height = 960;
  std::string dataDir;    // persistent folder (store, log, analytics)
  std::string assetsDir;  // art, records, settings; empty: Resources::DefaultAssetsDir()
  bool audio = true;      // false: silent back end
  bool softwareRenderer = false;
  // Headless: the screen is the 9:16 area centred in the surface, as in a window (true), or the
  // whole surface whatever its shape, as on a phone (false).
  bool letterbox = true;
  // SVG art the first scene shows: in a window it is rasterised into the art cache (or found
  // there) on worker threads while the window and its renderer are created.
  std::vector<SpriteLibrary::ArtFile> firstArt{};
  // Where a window remembers its size and place across runs (WindowPlaces::DefaultFile()); empty:
  // it opens at width x height, centred, and is not remembered.
  std::string windowPlaceFile{};
};

class Engine {
 public:
  static Engine& Get();
  Engine();
  ~Engine();
  // Opens the back end, the store, the log and audio. Returns false with one error line on failure.
  bool Init(const EngineConfig& config);
  void Shutdown();
  // Whether the last Shutdown left the record saved (false when its last save failed).
  bool ShutdownSaved() const { return shutdownSaved_; }
  // Runs exactly one frame in the order above.
  void RunFrame();
  // Whether a frame is running now (false between frames, where scripts and tests act).
  bool InFrame() const { return inFrame_; }
  // One frame, then in a window the wait for the next one's turn (targetFrameRate), as Run does.
  void RunPacedFrame();
  // Runs frames until Application::Quit (window: paced to targetFrameRate).
  void Run();
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Headless: the length of the next frames in seconds (default 1/60).
  void SetFrameTime(float seconds) { frameTime_ = seconds; }
  float FrameTime() const { return frameTime_; }

  // The application's pause (focus lost, window minimised, the automation's `pause`):
  // OnApplicationPause(paused) reaches every component on a change, and while paused the game
  // stands still: no game or real time passes, input is read and dropped, and no component,
  // routine, tween, delayed call, HTTP delivery or scene load runs. Frames are still drawn.
  // The backends tell kPlayerAway (the window or the page left); the game shows its pause card
  // then, so coming back never drops the player into a moving stage.
  enum class PauseCause { kAutomation, kPlayerAway };
  void SetPaused(bool paused, PauseCause cause = PauseCause::kAutomation);
  bool Paused() const { return paused_; }
  // Whether the last pause that took effect came from the player going away.
  bool PausedByLeaving() const { return pausedByLeaving_; }
  // A pause of play (the game's pause card): the game stands still as above, but pointer input
  // still reaches the widgets and the components given to RunWhilePlayPaused keep their Update.
  // No pause notification is sent.
  void SetPlayPaused(bool paused) { playPaused_ = paused; }
  bool PlayPaused() const { return playPaused_; }
  // `c` keeps getting Update while play is paused (the pause card, the keys that resume); the
  // registration ends with the component.
  void RunWhilePlayPaused(Component* c);
  // Whether this frame stands still (an application pause or a pause of play).
  bool Frozen() const { return paused_ || playPaused_; }

  const EngineConfig& Config() const { return config_; }
  Backend* backend() const { return backend_.get(); }
  Renderer* renderer() const;

 private:
  void AdvanceClocks();
  void RunFrozenFrame();
  EngineConfig config_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<PreferenceStore> store_;
  std::string tempDir_;  // made by Init, removed by Shutdown
  float frameTime_ = 1.0f / 60.0f;
  double fixedAccumulator_ = 0.0;
  bool initialized_ = false;
  bool quitNotified_ = false;
  bool quitRequested_ = false;
  bool shutdownSaved_ = true;
  bool paused_ = false;
  bool pausedByLeaving_ = false;
  bool playPaused_ = false;
  bool inFrame_ = false;
  std::vector<Ref<Component>> runWhilePlayPaused_;
};
