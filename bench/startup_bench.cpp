// Process start to first frame, headless: the time from starting `fruitspin --headless` until
// it answers a script's first command, which it does right after the first scene's first frame.
// A fresh data folder each time (a first start). Target: a median under 300 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
double TimeToFirstAnswer(const std::string& scene) {
  char tmpl[] = "/tmp/fruitspin-startup-XXXXXX";
  if (!::mkdtemp(tmpl)) return -1;
  const std::string dataDir = tmpl;

  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return -1;
  std::vector<std::string> args = {ProgramPath(), "--headless", "--data-dir", dataDir, "--script", "-"};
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

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  double seconds = -1;
  if (rc == 0) {
    const char script[] = "prefs\nquit\n";
    (void)!::write(toChild[1], script, sizeof script - 1);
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
  std::filesystem::remove_all(dataDir);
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

}  // namespace

BENCHMARK_MAIN();
