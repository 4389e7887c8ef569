// Process start to first frame, headless: the time from starting `fruitspin --headless` until
// it answers a script's first command, which it does right after the first scene's first frame;
// and start to the first interactive frame (the start menu's Play is up), on a fresh data folder
// (a first start) and on one a previous run left behind (a later start), headless and in a
// 1080x1920 window (which needs a display, e.g. under xvfb-run -a; skipped without one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string ProgramPath() {
  // The game program is built next to this one.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fruitspin").string();
}

// Seconds from spawn to the first line on its standard output, or a negative number on failure.
// `script` is sent on standard input; `dataDir` empty runs on a fresh folder that is removed after.
double TimeToFirstAnswer(const std::string& scene, const std::string& script = "prefs\nquit\n",
                         const std::string& keptDataDir = "", bool window = false) {
  char tmpl[] = "/tmp/fruitspin-startup-XXXXXX";
  if (keptDataDir.empty() && !::mkdtemp(tmpl)) return -1;
  const std::string dataDir = keptDataDir.empty() ? std::string(tmpl) : keptDataDir;

  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return -1;
  std::vector<std::string> args = {ProgramPath(), "--data-dir", dataDir, "--script", "-"};
  if (window) {
    args.push_back("--window");
    args.push_back("1080x1920");
  } else {
    args.push_back("--headless");
  }
  if (!scene.empty()) {
    args.push_back("--scene");
    args.push_back(scene);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);

  // The rasterised-art cache lives with the data folder here: fresh for a first start, kept (with
  // the folder) for a later one.
  ::setenv("XDG_CACHE_HOME", (dataDir + "/xdg-cache").c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  double seconds = -1;
  if (rc == 0) {
    (void)!::write(toChild[1], script.data(), script.size());
    char c = 0;
    while (::read(fromChild[0], &c, 1) == 1)
      if (c == '\n') {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    ::close(toChild[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) seconds = -1;
  } else {
    ::close(toChild[1]);
  }
  ::close(fromChild[0]);
  if (keptDataDir.empty()) std::filesystem::remove_all(dataDir);
  return seconds;
}

void BM_StartToFirstFrame(benchmark::State& state, const std::string& scene) {
  for (auto _ : state) {
    const double s = TimeToFirstAnswer(scene);
    if (s < 0) {
      state.SkipWithError(("fruitspin did not start; is it built at " + ProgramPath() + "?").c_str());
      break;
    }
    state.SetIterationTime(s);
  }
}
// The game's loading scene (the normal first scene), and the small demo scene for comparison.
BENCHMARK_CAPTURE(BM_StartToFirstFrame, loading_scene, std::string())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, demo_scene, std::string("Demo"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Start to the first frame that takes a tap: a first start opens on the daily bonus, a later one
// (the bonus claimed by the run before) on the start menu's Play.
const std::string kFirstInteractive = "wait-for buttonClaim 30\nquit\n";
const std::string kLeaveClaimed = "wait-for buttonClaim 30\ntap buttonClaim\nwait-for Play 30\nquit\n";
const std::string kLaterInteractive = "wait-for Play 30\nquit\n";

void BM_StartToInteractive(benchmark::State& state) {
  const bool later = state.range(0) == 1;
  const bool window = state.range(1) == 1;
  if (window && !std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run -a");
  // The window runs are drawn by SDL's real video driver, not the runner's dummy one.
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); window && driver && std::string(driver) == "dummy")
    ::unsetenv("SDL_VIDEODRIVER");
  char tmpl[] = "/tmp/fruitspin-startup-kept-XXXXXX";
  std::string kept;
  if (later) {
    if (!::mkdtemp(tmpl)) return state.SkipWithError("cannot make a data folder");
    kept = tmpl;
    // The run that leaves the player record behind, with today's bonus claimed.
    if (TimeToFirstAnswer("", kLeaveClaimed, kept, window) < 0)
      return state.SkipWithError(("fruitspin did not start; is it built at " + ProgramPath() + "?").c_str());
  }
  for (auto _ : state) {
    const double s = TimeToFirstAnswer("", later ? kLaterInteractive : kFirstInteractive, kept, window);
    if (s < 0) {
      state.SkipWithError(
          ("fruitspin did not reach the start menu; is it built at " + ProgramPath() + "?").c_str());
      break;
    }
    state.SetIterationTime(s);
  }
  if (!kept.empty()) std::filesystem::remove_all(kept);
}
// later 0: a first start (fresh data folder each time, target 1 s, 600 ms in a window); 1: later
// starts (target 300 ms); window 0: headless, 1: a 1080x1920 window.
BENCHMARK(BM_StartToInteractive)
    ->ArgNames({"later", "window"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
