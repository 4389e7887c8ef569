// What the screens cost: rasterising their art while the game loads, and one headless frame with
// the start menu up and with the in-play display up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/render/sprite.h"
#include "play/game_controller.h"
#include "scenes/game_scene_parts.h"
#include "screens/ui_manager.h"

namespace {
namespace fs = std::filesystem;

// A headless engine on a throw-away data folder, for the length of one benchmark.
class HeadlessGame {
 public:
  HeadlessGame() {
    // The process id keeps two runs at once out of each other's folder. Benchmarks within one
    // process share the path, so each relies on the destructor of the one before to start on an
    // empty folder.
    data_ = fs::temp_directory_path() / ("fruitspin_screens_bench_" + std::to_string(::getpid()));
    fs::create_directories(data_);
    Log::SetQuiet(true);
    Device::dryRun = true;
    std::string error;
    Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", "", error);
    EngineConfig config;
    config.headless = true;
    config.dataDir = data_.string();
    config.assetsDir = FRUITSPIN_SOURCE_DIR "/assets";
    config.audio = false;
    ok_ = Engine::Get().Init(config);
  }
  ~HeadlessGame() {
    // The engine stops before its data folder is deleted, and a failed Init skips Shutdown but
    // still removes the folder.
    if (ok_) Engine::Get().Shutdown();
    fs::remove_all(data_);
  }
  bool ok() const { return ok_; }

 private:
  fs::path data_;
  bool ok_ = false;
};

void BM_RasteriseScreensArt(benchmark::State& state) {
  HeadlessGame game;
  if (!game.ok()) return state.SkipWithError("the headless engine did not start");
  std::vector<ArtItem> art;
  // The list is built once, outside the timed loop, so one iteration is the rasterising of the
  // whole list and not of one sprite.
  ListScreensArt(art);
  for (auto _ : state) {
    for (const auto& item : art)
      benchmark::DoNotOptimize(SpriteLibrary::LoadSvgFile(item.name, item.file, item.width, item.height));
  }
  state.counters["sprites"] = static_cast<double>(art.size());
}
BENCHMARK(BM_RasteriseScreensArt)->Unit(benchmark::kMillisecond)->Iterations(3);

// range(0): 0 the start menu, 1 the in-play display.
void BM_FrameWithScreen(benchmark::State& state) {
  HeadlessGame game;
  if (!game.ok()) return state.SkipWithError("the headless engine did not start");
  RegisterGameScenes();
  SceneManager::LoadScene("Game");
  // The controller is looked up only after these frames have run on the requested scene; a null
  // Instance ends in the error below.
  for (int i = 0; i < 3; ++i) Engine::Get().RunFrame();
  GameController* gc = GameController::Instance;
  UIManager* ui = gc ? gc->GetComponent<UIManager>() : nullptr;
  if (!ui) return state.SkipWithError("the game scene has no UIManager");
  if (state.range(0) == 0)
    ui->ShowStartMenu();
  else
    ui->ShowInfoGameplay();
  // Thirty untimed frames follow the switch, so the cost of bringing the screen up stays out of
  // the figure.
  for (int i = 0; i < 30; ++i) Engine::Get().RunFrame();
  for (auto _ : state) Engine::Get().RunFrame();
}
// With no fixed iteration count, the library may call the function several times per argument
// while it settles on one; each call starts and stops its own engine.
BENCHMARK(BM_FrameWithScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
