// The bot in a window plays at the window's pace (60 frames a second), not as fast as the
// machine can draw: on an X server of the test's own, stopped politely after a moment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/e2e/run_program.h"
#include "tests/support/child_process.h"
#include "tests/support/own_x_server.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(AutoplayWindow, TheBotInAWindowRunsAtTheWindowsPace) {
  testing_support::OwnXServer xserver("600x1000x24");
  if (xserver.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
  const std::string dir = e2e::MakeTempDir("autoplay-window");
  ::setenv("DISPLAY", xserver.display().c_str(), 1);
  ::unsetenv("SDL_VIDEODRIVER");
  // The OpenGL driver keeps blocks it never frees; this run is about the pace.
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  testing_support::ChildProcess run;
  ASSERT_TRUE(
      run.Start({"--data-dir", dir + "/data", "--seed", "4", "--window", "270x480", "--autoplay", "200"},
                "/dev/null", dir + "/out", dir + "/err"));
  // Once the game scene runs (the log says so, however long a busy machine takes to get there),
  // long enough for a good many frames.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (e2e::ReadAll(dir + "/data/fruitspin.log").find("scene Game loaded") == std::string::npos &&
         !run.Done() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.Wait(std::chrono::milliseconds(0));
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  run.Signal(SIGTERM);
  run.Wait(std::chrono::seconds(60));
  ASSERT_TRUE(run.Done()) << "still running after the signal";
  const auto lines = run.OutLines();
  ASSERT_FALSE(lines.empty()) << run.Err();
  const json result = json::parse(lines.back(), nullptr, false);
  ASSERT_TRUE(result.is_object()) << lines.back();
  const double frames = result.value("frames", 0.0), seconds = result.value("seconds", 0.0);
  ASSERT_GT(seconds, 0.5) << lines.back() << "\n" << run.Err();
  ASSERT_GT(frames, 0.0) << lines.back();
  // Paced, a frame lasts 1/60 s or more; unpaced the bot ran well over a thousand a second.
  EXPECT_LE(frames / seconds, 75.0) << lines.back();
  fs::remove_all(dir);
}

}  // namespace
