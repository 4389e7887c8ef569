// The game scene's costs: one headless frame of a live stage (a turning 9-fruit tray, a weapon in
// flight, halves flying, HUD captions tweening), and the time from starting the engine to the
// first frame that takes a tap (a first start with nothing rasterised yet, and a later start).
// BM_ComboFrame draws a stage of three-fruit cuts with the cut's feedback on and off.
// Targets: a frame under 20 us (median); a first start under 1 s, a later one under 300 ms.
// BM_LiveStageFrame takes sizes for a scale sweep: cut fruit flung at once and score captions
// risen at once. Under valgrind --tool=callgrind --collect-atstart=no only its timed frames are
// counted, so instructions per frame are total instructions over the iterations printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/store/preference_store.h"
#include "play/cut_feedback.h"
#include "play/fruit_cutting_pool.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "scenes/game_scene_parts.h"
#include "screens/ui_manager.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {
namespace fs = std::filesystem;
namespace PR = PlayerRecord;

std::string FreshDir() {
  std::string pattern = (fs::temp_directory_path() / "fruitspin-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : "";
}

bool StartEngine(const std::string& dataDir) {
  std::string error;
  Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", "", error);
  EngineConfig config;
  config.headless = true;
  config.dataDir = dataDir;
  config.assetsDir = FRUITSPIN_SOURCE_DIR "/assets";
  config.audio = false;
  if (!Engine::Get().Init(config)) return false;
  Random::Seed(1);
  RegisterGameScenes();
  return true;
}

// Runs frames from the loading screen until the game takes a tap: the daily bonus's claim button
// on a first start, the start menu's play area later. False after 20 s of game time.
bool RunToFirstInteractiveFrame() {
  SceneManager::LoadScene("Loading");
  for (int frame = 0; frame < 1200; ++frame) {
    Engine::Get().RunFrame();
    GameController* gc = GameController::Instance;
    if (!gc || !gc->started) continue;
    for (const char* name : {"buttonClaim", "Play"})
      if (GameObject* w = GameObject::Find(name); w && w->activeInHierarchy()) return true;
  }
  return false;
}

void BM_StartToFirstInteractiveFrame(benchmark::State& state) {
  const bool first = state.range(0) == 1;
  Log::SetQuiet(true);
  const std::string dataDir = FreshDir();
  if (!first) {  // a record and a claimed day already there
    StartEngine(dataDir);
    RunToFirstInteractiveFrame();
    Engine::Get().Shutdown();
  }
  for (auto _ : state) {
    // A first start has nothing rasterised or synthesised; a later start of the process neither,
    // but finds its player record.
    SpriteLibrary::Clear();
    ClipLibrary::Clear();
    if (first) {
      state.PauseTiming();
      fs::remove_all(dataDir);
      fs::create_directories(dataDir);
      state.ResumeTiming();
    }
    if (!StartEngine(dataDir) || !RunToFirstInteractiveFrame())
      state.SkipWithError("the game scene did not start");
    state.PauseTiming();
    Engine::Get().Shutdown();
    state.ResumeTiming();
  }
  fs::remove_all(dataDir);
}
BENCHMARK(BM_StartToFirstInteractiveFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("first")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A live stage kept going for as long as a benchmark runs: nine fruit on every tray, lives to
// spare, and the weapon moved off the tray's line so it never empties it. `reducedMotion` sets the
// cut's feedback off (1) or on (0). Null when the scene did not start.
GameController* StartLiveStage(const std::string& dataDir, int reducedMotion) {
  StartEngine(dataDir);
  SceneManager::LoadScene("Game");
  Engine::Get().RunFrame();
  Engine::Get().RunFrame();
  GameController* gc = GameController::Instance;
  if (!gc) return nullptr;
  CutFeedback::SetReducedMotion(reducedMotion == 1);
  for (int s = 0; s < PR::kStages; ++s) {
    PlayerPrefs::SetInt(PR::Key(PR::kTray, s), 2);  // nine fruit
    PlayerPrefs::SetInt(PR::Key(PR::kTrajectory, s), 3);
    PlayerPrefs::SetFloat(PR::Key(PR::kSpeed, s), 9.0f);
    PlayerPrefs::SetInt(PR::Key(PR::kLife, s), 12);
  }
  gc->StartGame();
  for (int i = 0; i < 120 && !gc->isPlaying; ++i) Engine::Get().RunFrame();
  Vec2 holder = gc->weponPosition->Position();
  gc->weponPosition->SetPosition({2.6f, holder.y});
  return gc;
}

// Every frame timed (and counted by callgrind) in every run, those Google Benchmark makes to choose
// the number of iterations included: the reported rows count only their own.
long long allTimedFrames = 0;

// A live stage kept going for as long as the benchmark runs: the weapon is moved off the tray's
// line so it never empties it, and thrown again as soon as it is back; a cut fruit is flung every
// 20 frames and a score caption rises every 30.
void BM_LiveStageFrame(benchmark::State& state) {
  const int flung = static_cast<int>(state.range(0)), captions = static_cast<int>(state.range(1));
  Log::SetQuiet(true);
  const std::string dataDir = FreshDir();
  GameController* gc = StartLiveStage(dataDir, 0);
  if (!gc) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  int frame = 0;
  std::vector<double> frames, savingFrames;
  frames.reserve(1 << 16);
  const PreferenceStore& store = *PlayerPrefs::Current();
  for (auto _ : state) {
    gc->life = 12;
    if (frame % 20 == 0)
      for (int k = 0; k < flung; ++k)
        if (GameObject* cut = FruitCuttingPool::Instance->Get((frame / 20 * flung + k) % 10)) {
          cut->transform()->SetPosition({-1.0f + 0.2f * static_cast<float>(k), 1.0f});
          cut->SetActive(true);
        }
    if (frame % 30 == 0 && gc->uiManager)
      for (int k = 0; k < captions; ++k) gc->uiManager->ShowTextScore(gc->curLevel);
    const uint64_t handed = store.SavesHanded();
    CALLGRIND_TOGGLE_COLLECT;
    const auto start = std::chrono::steady_clock::now();
    // The throw is timed with its frame, as a tap read in the frame takes it (and saves the
    // mission's progress).
    if (gc->canThrow) gc->Play();
    Engine::Get().RunFrame();
    const auto end = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    ++allTimedFrames;
    frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (store.SavesHanded() != handed) savingFrames.push_back(frames.back());
    ++frame;
  }
  // The frames that save the player record (a mission's progress after each throw) hand it to the
  // store's writer thread: the p99 and the slowest frame show whether any frame still pays for it.
  std::sort(frames.begin(), frames.end());
  state.counters["frame_median_us"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
  state.counters["frame_p99_us"] = frames.empty() ? 0.0 : frames[frames.size() * 99 / 100];
  state.counters["frame_max_us"] = frames.empty() ? 0.0 : frames.back();
  std::sort(savingFrames.begin(), savingFrames.end());
  state.counters["saving_frames"] = static_cast<double>(savingFrames.size());
  state.counters["saving_median_us"] = savingFrames.empty() ? 0.0 : savingFrames[savingFrames.size() / 2];
  state.counters["saving_max_us"] = savingFrames.empty() ? 0.0 : savingFrames.back();
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["components"] = static_cast<double>(Lifecycle::Size());
  size_t live = 0;
  for (size_t i = 0; i < Lifecycle::Size(); ++i)
    if (Component* c = Lifecycle::At(i); c && c->isActiveAndEnabled()) ++live;
  state.counters["live_components"] = static_cast<double>(live);
  state.counters["fruit"] = static_cast<double>(GameObject::FindGameObjectsWithTag("Fruit").size());
  Engine::Get().Shutdown();
  fs::remove_all(dataDir);
}
// Sizes: cut fruit flung every 20 frames, score captions every 30; {1, 1} is the stage as played.
BENCHMARK(BM_LiveStageFrame)
    ->ArgNames({"flung", "captions"})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LiveStageFrame)->ArgNames({"flung", "captions"})->Args({10, 8})->Unit(benchmark::kMicrosecond);

// A combo frame, drawn: a stage as above where three fruit are cut at once every 20 frames, each
// with its juice, flash and trail, and every 60th frame's cut is a stage's last (the picture
// shakes). reduced=1 is the same stage with the cut's feedback off, the cost without it.
void BM_ComboFrame(benchmark::State& state) {
  const bool reduced = state.range(0) == 1;
  Log::SetQuiet(true);
  const std::string dataDir = FreshDir();
  GameController* gc = StartLiveStage(dataDir, reduced ? 1 : 0);
  if (!gc || !CutFeedback::Instance || !Engine::Get().renderer()) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  Engine::Get().renderer()->alwaysDraw = true;
  int frame = 0;
  std::vector<double> frames;
  frames.reserve(1 << 16);
  for (auto _ : state) {
    gc->life = 12;
    if (gc->canThrow) gc->Play();
    if (frame % 20 == 0)
      for (int k = 0; k < 3; ++k) {
        const int kind = (frame / 20 * 3 + k) % 10;
        const Vec2 at{-1.0f + 1.0f * static_cast<float>(k), 1.0f};
        if (GameObject* cut = FruitCuttingPool::Instance->Get(kind)) {
          cut->transform()->SetPosition(at);
          cut->SetActive(true);
        }
        CutFeedback::Instance->Cut(at, kind, k == 2 && frame % 60 == 0);
      }
    const auto start = std::chrono::steady_clock::now();
    Engine::Get().RunFrame();
    const auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    ++frame;
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frame_median_us"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
  state.counters["frame_p95_us"] = frames.empty() ? 0.0 : frames[frames.size() * 95 / 100];
  state.counters["draws"] = static_cast<double>(Engine::Get().renderer()->drawCalls);
  Engine::Get().Shutdown();
  fs::remove_all(dataDir);
}
BENCHMARK(BM_ComboFrame)
    ->ArgName("reduced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The input trace of a throw: a press on the play area is queued as the back end would deliver
// it, and the frames are counted from the one that reads it to the first that shows the weapon
// moved (1: the same frame). Each throw waits for the weapon to be back and ready.
void BM_ClickToFirstMotion(benchmark::State& state) {
  Log::SetQuiet(true);
  const std::string dataDir = FreshDir();
  StartEngine(dataDir);
  SceneManager::LoadScene("Game");
  Engine::Get().RunFrame();
  Engine::Get().RunFrame();
  GameController* gc = GameController::Instance;
  if (!gc) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  for (int s = 0; s < PR::kStages; ++s) PlayerPrefs::SetInt(PR::Key(PR::kLife, s), 12);
  gc->StartGame();
  std::vector<int> counts;
  for (auto _ : state) {
    gc->life = 12;
    for (int i = 0; i < 600 && !(gc->isPlaying && gc->canThrow); ++i) Engine::Get().RunFrame();
    GameObject* wepon = gc->SelectedWeponObject();
    if (!wepon || !gc->canThrow) {
      state.SkipWithError("the weapon never became ready");
      break;
    }
    const Vec2 before = wepon->transform()->Position();
    const Vec2 at = Camera::CanvasToScreen({0, 0});
    Input::QueueMouseMove(at);
    Input::QueueMouse(0, true, at);
    int frames = 0;
    while (frames < 30) {
      Engine::Get().RunFrame();
      ++frames;
      if (frames == 1) Input::QueueMouse(0, false, at);
      if (wepon->transform()->Position() != before) break;
    }
    counts.push_back(frames);
  }
  std::sort(counts.begin(), counts.end());
  state.counters["frames_median"] = counts.empty() ? 0.0 : counts[counts.size() / 2];
  state.counters["frames_max"] = counts.empty() ? 0.0 : counts.back();
  Engine::Get().Shutdown();
  fs::remove_all(dataDir);
}
BENCHMARK(BM_ClickToFirstMotion)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fprintf(stderr, "frames timed in all runs: %lld\n", allTimedFrames);
  return 0;
}
