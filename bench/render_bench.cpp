// What a frame of the real game scene costs at 1080 x 1920: drawn by the accelerated renderer in a
// window (OpenGL; needs a display, e.g. under xvfb-run -a, else it is skipped) with the game's own
// settings (one rasteriser thread, 60 frames a second), drawn by the software renderer, and
// headless without drawing (nobody reads the pixels). Three scenes: a live stage (the daily bonus
// claimed first, so nothing covers play), the modal frame of a first start (the daily bonus panel
// over the start menu) and the idle start menu. Each prints the median frame time as a
// counter, and the share of frames that drew nothing new; the mean is Google Benchmark's own column.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "play/game_controller.h"
#include "scenes/game_scene_parts.h"

namespace {
namespace fs = std::filesystem;

enum class Mode { Accelerated, Software, HeadlessUndrawn, HeadlessDrawn };
enum class Scene { LiveStage, Modal, IdleMenu };

// Presses the named button if it is on screen; true when it was.
bool Press(const char* name) {
  GameObject* o = GameObject::Find(name);
  Button* b = o && o->activeInHierarchy() ? o->GetComponent<Button>() : nullptr;
  if (b) b->Press();
  return b != nullptr;
}

// The game scene on a throw-away data folder at full size, for the length of one benchmark.
class GameAtFullSize {
 public:
  GameAtFullSize(Mode mode, Scene scene) {
    data_ = fs::temp_directory_path() / ("fruitspin_render_bench_" + std::to_string(::getpid()));
    fs::create_directories(data_);
    Log::SetQuiet(true);
    Device::dryRun = true;
    std::string error;
    Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", "", error);
    EngineConfig config;
    config.headless = mode == Mode::HeadlessUndrawn || mode == Mode::HeadlessDrawn;
    config.width = 1080;
    config.height = 1920;
    config.dataDir = data_.string();
    config.assetsDir = FRUITSPIN_SOURCE_DIR "/assets";
    config.audio = false;
    config.softwareRenderer = mode == Mode::Software;
    if (!config.headless) {
      // The benchmark runner asks for the dummy video driver; a window needs the real one.
      if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::string(driver) == "dummy")
        ::unsetenv("SDL_VIDEODRIVER");
      ::setenv("SDL_RENDER_VSYNC", "0", 1);  // time the drawing, not the display's refresh
      // As the game's window runs: Mesa's CPU rasteriser on one thread (unless set).
      ::setenv("LP_NUM_THREADS", "1", 0);
    }
    ok_ = Engine::Get().Init(config);
    if (!ok_) return;
    if (Renderer* r = Engine::Get().renderer()) r->alwaysDraw = mode == Mode::HeadlessDrawn;
    RegisterGameScenes();
    SceneManager::LoadScene("Game");
    for (int i = 0; i < 3; ++i) Frame();
    if (scene == Scene::Modal) {
      // A fresh data folder: the daily bonus is up over the start menu; its pop-in settles.
      for (int i = 0; i < 120; ++i) Frame();
      return;
    }
    if (scene == Scene::IdleMenu) {
      // The bonus claimed and what it opens closed: the start menu, nobody touching it.
      for (int i = 0; i < 1200; ++i) {
        Frame();
        GameObject* play = GameObject::Find("Play");
        if (play && play->activeInHierarchy() && i > 120) break;
        if (i % 30 == 29)
          for (const char* name : {"adClose", "buttonClaim", "buttonCloseRate"})
            if (Press(name)) break;
      }
      for (int i = 0; i < 180; ++i) Frame();
      return;
    }
    // The bonus is claimed and what it opens is closed, as a player would, until a stage is live:
    // the tray turns, fruit and the weapon are out, the in-play display is up.
    for (int i = 0; i < 1200; ++i) {
      Frame();
      GameController* gc = GameController::Instance;
      if (gc && gc->isPlaying) break;
      if (i % 30 != 29) continue;
      bool pressed = false;
      for (const char* name : {"adClose", "buttonClaim", "buttonCloseRate"})
        if (!pressed) pressed = Press(name);
      GameObject* play = GameObject::Find("Play");
      if (!pressed && gc && play && play->activeInHierarchy()) gc->StartGame();
    }
    for (int i = 0; i < 180; ++i) Frame();
  }
  ~GameAtFullSize() {
    if (ok_) Engine::Get().Shutdown();
    fs::remove_all(data_);
  }
  bool ok() const { return ok_; }

 private:
  // A window's clock is real time: the setup frames keep their pace, so the game gets somewhere.
  static void Frame() {
    const float start = static_cast<float>(Time::realtimeSinceStartup);
    Engine::Get().RunFrame();
    if (Backend* b = Engine::Get().backend(); b && !b->IsHeadless()) b->Pace(start);
  }
  fs::path data_;
  bool ok_ = false;
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const auto at = std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * q));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
  return v[at];
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_GameFrame(benchmark::State& state, Mode mode, Scene scene) {
  if (mode == Mode::Accelerated && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a for the accelerated renderer's figure");
    return;
  }
  GameAtFullSize game(mode, scene);
  if (!game.ok()) {
    state.SkipWithError("the engine did not start (see the log)");
    return;
  }
  Renderer* renderer = Engine::Get().renderer();
  Backend* backend = Engine::Get().backend();
  std::vector<double> us, drawnUs;
  us.reserve(4096);
  int still = 0, inParts = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    const float start = static_cast<float>(Time::realtimeSinceStartup);
    const auto t0 = std::chrono::steady_clock::now();
    Engine::Get().RunFrame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (renderer && renderer->FrameDrawn() && !renderer->unchanged) drawnUs.push_back(us.back());
    if (renderer && renderer->unchanged) ++still;
    if (renderer && renderer->redrawnRects > 0) ++inParts;
    // Paced as the game's window is (60 a second), untimed: the rasteriser's threads rest between.
    if (backend && !backend->IsHeadless()) backend->Pace(start);
  }
  // The process's CPU time (every thread: the rasteriser's too) per frame, what a battery pays.
  state.counters["cpu_per_frame_us"] =
      us.empty() ? 0.0 : (ProcessCpuSeconds() - cpuStart) * 1e6 / static_cast<double>(us.size());
  state.counters["p99_us"] = Percentile(us, 0.99);
  state.counters["median_us"] = Percentile(us, 0.5);
  // The frames that drew pixels (a still screen rests every other frame).
  state.counters["drawn_median_us"] = Percentile(drawnUs, 0.5);
  state.counters["drawn_share"] =
      us.empty() ? 0.0 : static_cast<double>(drawnUs.size()) / static_cast<double>(us.size());
  if (const char* threads = std::getenv("LP_NUM_THREADS")) state.counters["lp_threads"] = std::atof(threads);
  state.counters["still_frames"] =
      us.empty() ? 0.0 : static_cast<double>(still) / static_cast<double>(us.size());
  state.counters["drawn_in_parts"] =
      us.empty() ? 0.0 : static_cast<double>(inParts) / static_cast<double>(us.size());
  state.counters["kept_draws"] = renderer ? renderer->keptDraws : 0;
  state.counters["draw_calls"] = renderer ? renderer->drawCalls : 0;
  state.counters["text_renders"] = renderer ? renderer->textRenders : 0;
}
// A fixed count of frames, as the peer runs: a still frame costs next to nothing, so a timed run
// would pile up iterations.
BENCHMARK_CAPTURE(BM_GameFrame, accelerated_1080x1920, Mode::Accelerated, Scene::LiveStage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_GameFrame, accelerated_modal_1080x1920, Mode::Accelerated, Scene::Modal)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_GameFrame, accelerated_menu_1080x1920, Mode::Accelerated, Scene::IdleMenu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_GameFrame, software_1080x1920, Mode::Software, Scene::LiveStage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_GameFrame, headless_drawn_1080x1920, Mode::HeadlessDrawn, Scene::LiveStage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_GameFrame, headless_drawn_modal_1080x1920, Mode::HeadlessDrawn, Scene::Modal)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_GameFrame, headless_undrawn, Mode::HeadlessUndrawn, Scene::LiveStage)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
