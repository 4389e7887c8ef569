// What a frame of the real game scene costs at 1080 x 1920 with the stage live: drawn by the
// accelerated renderer in a window (OpenGL; needs a display, e.g. under xvfb-run -a, else it is
// skipped), drawn by the software renderer, and headless without drawing (nobody reads the pixels).
// Each prints the median frame time as a counter; the mean is Google Benchmark's own column.
#include <benchmark/benchmark.h>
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
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "play/game_controller.h"
#include "scenes/game_scene_parts.h"

namespace {
namespace fs = std::filesystem;

enum class Mode { Accelerated, Software, HeadlessUndrawn, HeadlessDrawn };

// The game scene on a throw-away data folder at full size, for the length of one benchmark.
class GameAtFullSize {
 public:
  explicit GameAtFullSize(Mode mode) {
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
    }
    ok_ = Engine::Get().Init(config);
    if (!ok_) return;
    if (Renderer* r = Engine::Get().renderer()) r->alwaysDraw = mode == Mode::HeadlessDrawn;
    RegisterGameScenes();
    SceneManager::LoadScene("Game");
    for (int i = 0; i < 3; ++i) Engine::Get().RunFrame();
    // Into a live stage: the tray turns, fruit and the weapon are out, the in-play display is up.
    if (GameController* gc = GameController::Instance) gc->StartGame();
    for (int i = 0; i < 180; ++i) Engine::Get().RunFrame();
  }
  ~GameAtFullSize() {
    if (ok_) Engine::Get().Shutdown();
    fs::remove_all(data_);
  }
  bool ok() const { return ok_; }

 private:
  fs::path data_;
  bool ok_ = false;
};

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_GameFrame(benchmark::State& state, Mode mode) {
  if (mode == Mode::Accelerated && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a for the accelerated renderer's figure");
    return;
  }
  GameAtFullSize game(mode);
  if (!game.ok()) {
    state.SkipWithError("the engine did not start (see the log)");
    return;
  }
  Renderer* renderer = Engine::Get().renderer();
  std::vector<double> us;
  us.reserve(4096);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::Get().RunFrame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["median_us"] = Median(us);
  state.counters["draw_calls"] = renderer ? renderer->drawCalls : 0;
  state.counters["text_renders"] = renderer ? renderer->textRenders : 0;
}
BENCHMARK_CAPTURE(BM_GameFrame, accelerated_1080x1920, Mode::Accelerated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrame, software_1080x1920, Mode::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrame, headless_drawn_1080x1920, Mode::HeadlessDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrame, headless_undrawn, Mode::HeadlessUndrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
