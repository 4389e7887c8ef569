// The program as a desktop user meets it: --version and --help say what a man page would, and a
// default start logs time-stamped lines and no error.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/e2e/run_program.h"
#include "tests/e2e/scoped_env.h"

namespace {

class DesktopRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = e2e::MakeTempDir("desktop"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(DesktopRunTest, VersionPrintsTheNameAndVersion) {
  const auto run = e2e::RunFruitSpin({"--version"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::regex_match(run.out, std::regex(R"(fruitspin \d+\.\d+\.\d+\n)"))) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(DesktopRunTest, HelpListsTheExitStatusTheEnvironmentAndTheFiles) {
  const auto run = e2e::RunFruitSpin({"--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* part : {"--version", "Exit status:", "  0 ", "  1 ", "  2 ",
                           "Environment:", "XDG_DATA_HOME", "XDG_CACHE_HOME", "FRUITSPIN_ASSETS_DIR",
                           "FRUITSPIN_ART_CACHE", "Files:", "fruitspin.log", "fruitspin(6)"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

TEST_F(DesktopRunTest, ADefaultStartLogsTimedLinesAndNoError) {
  // A fresh data folder, the game's own first scene, no settings of a test's: as a player starts it.
  const auto run =
      e2e::RunFruitSpin({"--headless", "--data-dir", dir + "/data", "--script", "-"}, "frames 600\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex timed(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} .+)");
  std::istringstream in(run.err);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    EXPECT_TRUE(std::regex_match(line, timed)) << "no time: " << line;
    EXPECT_EQ(line.find("ERROR:"), std::string::npos) << line;
  }
  EXPECT_GT(lines, 3) << run.err;
  // The log file in the data folder holds the same time-stamped lines.
  const std::string file = e2e::ReadAll(dir + "/data/fruitspin.log");
  EXPECT_NE(file.find(" assets from "), std::string::npos) << file;
  EXPECT_EQ(file.find("ERROR:"), std::string::npos) << file;
}

int ArtEntries(const std::filesystem::path& folder) {
  std::error_code ec;
  int n = 0;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    n += it->path().extension() == ".art";
  return n;
}

TEST_F(DesktopRunTest, TheArtCacheFollowsAnAbsoluteXdgCacheHomeAndIgnoresARelativeOne) {
  namespace fs = std::filesystem;
  const e2e::ScopedEnv env({{"FRUITSPIN_ART_CACHE", ""}, {"HOME", dir + "/home"}});
  const fs::path before = fs::current_path();
  fs::current_path(dir);  // where a relative value would land
  struct Case {
    std::string xdg;
    fs::path expected;
  } cases[] = {
      {dir + "/xdg", dir + "/xdg/fruitspin/art"},
      {"relative-cache", dir + "/home/.cache/fruitspin/art"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg);
    const e2e::ScopedEnv xdg({{"XDG_CACHE_HOME", c.xdg}});
    const auto run =
        e2e::RunFruitSpin({"--headless", "--data-dir", dir + "/data", "--script", "-"}, "frames 30\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GT(ArtEntries(c.expected), 0) << c.expected;
  }
  EXPECT_FALSE(fs::exists(dir + "/relative-cache")) << "a relative XDG_CACHE_HOME was used";
  fs::current_path(before);
}

}  // namespace
