// The engine: start-up and shutdown of every service, and the one place where the order of a
// frame is carried out (RunFrame).
#include "platform/core/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_source.h"
#include "platform/backend/backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/web_backend.h"
#endif
#include "platform/core/draw_rate.h"
#include "platform/core/frame_trace.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/run_context.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/device/gamepad.h"
#include "platform/net/http.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/store/data_folder.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

namespace fs = std::filesystem;

namespace {
// A window frame longer than this counts as this long in game time, so a stall (a slow load, a
// dragged window) does not fire a burst of fixed steps and timers. Headless frames are never cut.
constexpr float kMaxWindowFrame = 1.0f / 3.0f;

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/fruitspin";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/fruitspin";
  return "fruitspin-data";
}

// F11 switches full screen in every scene, as desktop programs do.
void ToggleFullScreenOnKey() {
  Backend* b = Engine::Get().backend();
  if (b && Input::GetKeyDown("F11")) b->SetFullScreen(!b->IsFullScreen());
}

// A window's art is rasterised for its height (at most the 1080 x 1920 it is drawn for).
// Art is rasterised for the window's height, never above its full 1080 x 1920 size.
float ArtScaleFor(int height) { return std::min(1.0f, static_cast<float>(height) / 1920.0f); }
float WindowArtScale() { return ArtScaleFor(Screen::height); }

// After a large resize (art scale changed by more than half either way) the art is rasterised
// again for the new size, so a grown window is not blurred and a shrunk one keeps fewer pixels.
constexpr float kRescaleRatio = 1.5f;
void FollowWindowSize() {
  const Backend* b = Engine::Get().backend();
  if (!b || b->IsHeadless() || Screen::height <= 0) return;
  const float wanted = WindowArtScale(), now = SpriteLibrary::ArtScale();
  if (wanted / now > kRescaleRatio || now / wanted > kRescaleRatio) {
    const int rescaled = SpriteLibrary::Rescale(wanted, kRescaleRatio);
    Log::Info("window art scale " + std::to_string(now) + " -> " + std::to_string(wanted) + ": " +
              std::to_string(rescaled) + " sprites rasterised again as they are drawn");
  }
}

}  // namespace

Engine::Engine() = default;
Engine::~Engine() = default;

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Renderer* Engine::renderer() const { return backend_ ? backend_->renderer() : nullptr; }

bool Engine::Init(const EngineConfig& config) {
  if (initialized_) {
    Log::Error("Engine::Init while the engine runs; shutting the running one down first");
    Shutdown();
  }
  config_ = config;
  if (config_.dataDir.empty()) config_.dataDir = DefaultDataDir();

  std::string why;
  if (!DataFolder::Prepare(config_.dataDir, why)) {
    Log::Error("cannot use the data folder " + config_.dataDir + " (" + why +
               "); pass a writable folder with --data-dir");
    return false;
  }
  // From here on a failure is undone by Shutdown (temporary folder, log, store, audio).
  initialized_ = true;
  DataFolder::RemoveStaleTempDirs();  // of runs that were killed
  tempDir_ = DataFolder::MakeTempDir();
  if (tempDir_.empty()) Log::Error("cannot create a temporary folder under /tmp; temporary files will fail");
  Device::SetPaths(config_.dataDir, tempDir_);
  Log::OpenFile((fs::path(config_.dataDir) / "fruitspin.log").string());

  Input::Reset();
  frameTime_ = 1.0f / 60.0f;
  fixedAccumulator_ = 0.0;
  quitRequested_ = false;
  quitNotified_ = false;
  paused_ = false;
  pausedByLeaving_ = false;
  playPaused_ = false;
  runWhilePlayPaused_.clear();

  store_ = std::make_unique<PreferenceStore>((fs::path(config_.dataDir) / "prefs.json").string());
  if (!store_->ReadError().empty()) {
    // The store has logged why; starting fresh would put an empty record over the player's.
    store_.reset();
    Shutdown();
    return false;
  }
  store_->StartWriter();  // no frame waits for the disk; Shutdown waits for the last record
  PlayerPrefs::Use(store_.get());

  const bool wantSound = config_.audio && !config_.headless;
  // The requested size; a window back end may narrow it to its letterboxed viewport on opening.
  Screen::width = config_.width;
  Screen::height = config_.height;
  Resources::SetAssetsDir(config_.assetsDir);
  // The first scene's art is drawn (or found in the cache) while the window opens; at the scale
  // the requested height gives, which the window keeps unless it cannot be that tall.
  if (!config_.headless && !config_.firstArt.empty())
    SpriteLibrary::WarmFiles(config_.firstArt, ArtScaleFor(config_.height));
#ifdef __EMSCRIPTEN__
  backend_ = config_.headless ? MakeHeadlessBackend() : MakeWebBackend();
#else
  backend_ = config_.headless ? MakeHeadlessBackend() : MakeSdlBackend();
#endif
  bool opened = backend_->Open(config_);
  SpriteLibrary::FinishWarming();
  if (!opened && !config_.headless) {
    Log::Info("no window could be opened; running headless");
    config_.headless = true;
    backend_ = MakeHeadlessBackend();
    opened = backend_->Open(config_);
  }
  if (!opened) {
    Log::Error("cannot open the headless back end (offscreen surface); the engine does not start");
    backend_.reset();
    Shutdown();
    return false;
  }
  // The sound device opens while the first frames are drawn (headless runs are silent).
  AudioDevice::OpenInBackground(wantSound);
  // A window's loading frames take as many preparation steps as fit in most of a frame; its art is
  // rasterised for its size (at most the 1080 x 1920 it is drawn for) and kept as textures only.
  const bool window = !backend_->IsHeadless();
  SceneManager::stepBudgetSeconds = window ? 0.012 : 0.0;
  SpriteLibrary::SetArtScale(window ? WindowArtScale() : 1.0f);
  SpriteLibrary::SetReleasePixels(window && !config_.softwareRenderer);
  Log::Info("assets from " + Resources::AssetsDir());
  return true;
}

void Engine::Shutdown() {
  if (!quitNotified_) {
    quitNotified_ = true;
    Lifecycle::SendApplicationQuit();
  }
  SpriteLibrary::StopWarming();
  Lifecycle::UnloadAllScenes();
  Lifecycle::ForgetScenes();  // each run registers its scenes after Init
  RoutineScheduler::Clear();
  Lifecycle::Reset();
  if (initialized_) {
    EventSystem::Reset();
    Tweens::Clear();
    PhysicsWorld::Clear();
    Http::Shutdown();
    AudioDevice::Close();
    // Saved before the window closes: a display gone bad cannot take the record with it.
    if (store_) store_->Save();
    if (backend_) backend_->Close();
    backend_.reset();
    shutdownSaved_ = !store_ || store_->Save();
    PlayerPrefs::Use(nullptr);
    store_.reset();
    Log::CloseFile();
    DataFolder::RemoveTempDir(tempDir_);
    tempDir_.clear();
  }
  Input::Reset();
  SpriteLibrary::SetArtScale(1.0f);
  SpriteLibrary::SetReleasePixels(false);
  // Last: what the subsystems above kept for this run (queued answers, due timers, waiting ads,
  // registered commands, settings) ends with it, and every RunLocal (the clocks, the screen's
  // size, the components' instances) goes back to its first value.
  RunContext::End();
  initialized_ = false;
  quitRequested_ = false;
  quitNotified_ = false;
  paused_ = false;
  pausedByLeaving_ = false;
  playPaused_ = false;
  runWhilePlayPaused_.clear();
  fixedAccumulator_ = 0.0;
  frameTime_ = 1.0f / 60.0f;
}

void Engine::AdvanceClocks() {
  float real = backend_ ? backend_->NextFrameTime(frameTime_) : frameTime_;
  if (!(real >= 0.0f)) real = 0.0f;  // a clock that stepped back (or NaN) counts as no time
  float game = real;
  if (backend_ && !backend_->IsHeadless()) game = std::min(game, kMaxWindowFrame);
  ++Time::frameCount;
  Time::unscaledDeltaTime = real;
  Time::deltaTime = game * Time::timeScale;
  Lifecycle::gameClock += Time::deltaTime;
  Lifecycle::realClock += real;
  Time::time = static_cast<float>(Lifecycle::gameClock);
  Time::unscaledTime += game;
  Time::realtimeSinceStartup = Lifecycle::realClock;
  fixedAccumulator_ += Time::deltaTime;
}

void Engine::RunFrame() {
  assert(!inFrame_ && "RunFrame was called from inside a frame; drive frames from outside the loop");
  inFrame_ = true;
  if (Frozen()) {
    RunFrozenFrame();
    inFrame_ = false;
    return;
  }
  AdvanceClocks();

  // 1. Input.
  if (backend_) backend_->PollEvents();
  Gamepads::Poll();
  FollowWindowSize();
  Input::BeginFrame();
  if (Input::GetMouseButtonDown(0)) FrameTrace::Mark("press-read");  // for the click-to-motion benchmark
  ToggleFullScreenOnKey();

  // 2. Fixed steps of game time: FixedUpdate, then physics (which dispatches trigger callbacks).
  const float fixedDt = Time::fixedDeltaTime;
  const float frameDelta = Time::deltaTime;
  while (fixedAccumulator_ + Lifecycle::kClockEpsilon >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    Time::inFixedStep = true;
    Time::deltaTime = fixedDt;
    Lifecycle::FixedUpdate();
    PhysicsWorld::Step(fixedDt);
    Time::inFixedStep = false;
  }
  Time::deltaTime = frameDelta;

  // 3. Pointer events, Start, Update.
  EventSystem::Process();
  Lifecycle::StartAndUpdate();

  // 4. Routines whose wait is over; finished HTTP requests and saves.
  RoutineScheduler::ResumeDue();
  Http::DeliverCompleted();
  PlayerPrefs::ReportFinishedSaves();

  // 5. Tweens; delayed calls and delayed destroys.
  Tweens::Advance(Time::deltaTime, Time::unscaledDeltaTime);
  Lifecycle::RunDueTimers();

  // 6.
  Lifecycle::LateUpdate();

  // 7. World, canvases, OnGUI; a still screen is drawn every other frame.
  if (Renderer* r = renderer()) {
    r->resting = !DrawRate::DrawThisFrame(Input::AnyThisFrame(), Time::realtimeSinceStartup);
    r->RenderFrame();
  }

  // 8. End of frame: routines, screen capture, showing the frame.
  RoutineScheduler::ResumeEndOfFrame();
  ScreenCapture::EndOfFrame();
  if (backend_) backend_->Present();
  FrameTrace::EndFrame(Time::frameCount);

  // 9. Destroyed objects go; a pending scene switch happens (and what its Awake destroyed goes).
  Lifecycle::RemoveDestroyed();
  Lifecycle::AdvanceSceneLoads();
  Lifecycle::RemoveDestroyed();
  inFrame_ = false;
}

// A frame in which the game stands still: the clocks keep their values, input is read (so held
// buttons and keys stay true to the device) and, unless play alone is paused, dropped; only the
// drawing, the screen capture and the removal of destroyed objects run.
void Engine::RunFrozenFrame() {
  if (backend_) backend_->NextFrameTime(frameTime_);  // the back end's clock moves on; the game's does not
  ++Time::frameCount;
  Time::deltaTime = 0.0f;
  Time::unscaledDeltaTime = 0.0f;
  if (backend_) backend_->PollEvents();
  Gamepads::Poll();
  FollowWindowSize();
  Input::BeginFrame();
  if (!paused_) {
    ToggleFullScreenOnKey();
    EventSystem::Process();
    std::erase_if(runWhilePlayPaused_, [](const Ref<Component>& c) { return !c; });
    const std::vector<Ref<Component>> keep = runWhilePlayPaused_;  // an Update may add more
    for (const Ref<Component>& ref : keep)
      if (Component* c = ref.Get(); c && c->started && c->isActiveAndEnabled()) c->Update();
  }
  PlayerPrefs::ReportFinishedSaves();
  if (Renderer* r = renderer()) {
    r->resting = false;
    r->RenderFrame();
  }
  ScreenCapture::EndOfFrame();
  if (backend_) backend_->Present();
  Lifecycle::RemoveDestroyed();
}

void Engine::RunWhilePlayPaused(Component* c) {
  if (!c) return;
  for (const Ref<Component>& r : runWhilePlayPaused_)
    if (r.Get() == c) return;
  runWhilePlayPaused_.emplace_back(c);
}

void Engine::Run() {
#ifdef __EMSCRIPTEN__
  WebBackend::RunFrames();  // the page's animation frames run the frames from here on
  return;
#endif
  while (!quitRequested_) RunPacedFrame();
}

void Engine::RunPacedFrame() {
  // The frame's start on the real clock (seconds since Init).
  const float start = static_cast<float>(Time::realtimeSinceStartup);
  RunFrame();
  if (backend_ && !quitRequested_) backend_->Pace(start);
}

void Engine::SetPaused(bool paused, PauseCause cause) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (paused) pausedByLeaving_ = cause == PauseCause::kPlayerAway;
  // A press in progress ends without a click: what the finger did before the pause is not a tap.
  if (paused) EventSystem::CancelPointer();
  AudioDevice::SetPaused(paused);  // music and sounds stand still with the game
  Lifecycle::SendApplicationPause(paused);
}
