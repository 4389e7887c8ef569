// The fruitspin program from the outside: a headless script on the demo scene, and the exit
// statuses of bad scripts, folders, settings and options.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/session_bus.h"
#include "platform/store/preference_store.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/scoped_env.h"
#include "tests/support/child_process.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = e2e::MakeTempDir("e2e"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << content;
    return path;
  }
  std::vector<std::string> Headless(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--data-dir", dir + "/data"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // Non-empty lines of a text.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) lines.push_back(l);
    return lines;
  }
  std::string dir;
};

TEST_F(ProgramTest, AHeadlessScriptTapsWaitsDumpsTheStoreAndTakesAScreenshot) {
  const std::string shot = dir + "/demo.png";
  const std::string script = Write("play.txt",
                                   "# the demo: throw by the button, watch the counter\n"
                                   "seed 11\n"
                                   "\n"
                                   "wait-for buttonThrow 5\n"
                                   "visible buttonThrow\n"
                                   "text textCount\n"
                                   "tap buttonThrow\n"
                                   "wait 3\n"
                                   "set-pref coins int 25\n"
                                   "set-pref sound string ON\n"
                                   "prefs\n"
                                   "screenshot " +
                                       shot + "\n");
  const auto run = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", script}));
  ASSERT_EQ(run.status, 0) << run.err;

  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 10u) << run.out;  // one answer per command, comments and blanks skipped
  for (const auto& line : lines) EXPECT_TRUE(json::accept(line)) << line;
  EXPECT_EQ(lines[0], R"({"ok":true})");
  EXPECT_EQ(lines[2], "true");
  EXPECT_EQ(lines[3], R"("CUT: 0")");
  const json prefs = json::parse(lines[8]);
  EXPECT_EQ(prefs.at("coins"), 25);
  EXPECT_EQ(prefs.at("sound"), "ON");
  EXPECT_TRUE(e2e::IsPng(shot));

  // What set-pref wrote is on disk, typed.
  PreferenceStore store(dir + "/data/prefs.json");
  EXPECT_EQ(store.GetInt("coins"), 25);
  EXPECT_EQ(store.GetString("sound"), "ON");
}

TEST_F(ProgramTest, SeedAndDateOptionsHoldFromTheGamesFirstScene) {
  // The game seeds a fresh record (the level recipe is drawn at random) and checks in for today
  // as its scene starts, so both must already be fixed then.
  auto recipe = [&](const std::string& data) {
    const auto run = e2e::RunFruitSpin(
        {"--headless", "--data-dir", data, "--seed", "5", "--date", "2024-03-15", "--script", "-"},
        "wait-for buttonClaim 60\nprefs\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.OutLines();
    return lines.empty() ? json() : json::parse(lines.back(), nullptr, false);
  };
  const json first = recipe(dir + "/one"), second = recipe(dir + "/two");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first.value("first_streak", ""), "03/15/2024");
  EXPECT_EQ(first.value("last_checkin", ""), "03/15/2024");
  for (const char* key :
       {"tray0", "tray4", "speed0", "speed4", "trajectory2", "life3", "fruit41", "total_fruits"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(first.contains(key));
    EXPECT_EQ(first.at(key), second.at(key));
  }
}

TEST_F(ProgramTest, AScriptOnStandardInputRunsTheSameWay) {
  const auto run = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", "-"}),
                                     "frames 3\nset-pref level int 4\nprefs\nquit\nframes 1000000\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = run.OutLines();
  ASSERT_EQ(lines.size(), 4u) << run.out;  // nothing after quit runs
  EXPECT_EQ(json::parse(lines[2]).at("level"), 4);
}

TEST_F(ProgramTest, ABadScriptLineStopsWithStatusTwoAndNamesTheLine) {
  const std::string script = Write("bad.txt", "frames 1\n# fine so far\ntap-at 10\nframes 1\n");
  const auto run = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", script}));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tap-at 10"), std::string::npos) << run.err;
  EXPECT_EQ(run.OutLines().size(), 1u) << run.out;  // the first line answered, the last never ran
}

// Status 2 is kept for a bad line of a script that runs; a script that cannot be run is a bad
// argument.
TEST_F(ProgramTest, AMissingScriptFileExitsOne) {
  const auto run = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", dir + "/none.txt"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("No such file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(dir + "/none.txt"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, AnUnwritableDataFolderExitsOneWithALineNamingIt) {
  Write("blocker", "a file where a folder should be");
  const std::string folder = dir + "/blocker/data";
  const auto run = e2e::RunFruitSpin({"--headless", "--data-dir", folder, "--script", "-"}, "frames 1\n");
  EXPECT_EQ(run.status, 1);
  const auto lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_NE(lines[0].find(folder), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// A saved game the player's account may not read says nothing of its content: the run stops with
// the reason and the file stays as it was, neither set aside nor saved over. Root reads any
// file, so as root the game runs as the nobody account.
TEST_F(ProgramTest, ARecordThatMayNotBeReadStopsTheRunAndIsLeftAlone) {
  const std::string data = dir + "/data", record = data + "/prefs.json";
  const std::string content = R"({"level": {"i": 12}})";
  fs::create_directories(data);
  std::ofstream(record) << content;
  std::vector<std::string> argv;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(record.c_str(), 65534, 65534), 0);
    argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  ASSERT_EQ(::chmod(record.c_str(), 0), 0);
  argv.push_back(e2e::FruitSpinBinary());
  for (const auto& a : Headless({"--scene", "Demo", "--script", "-"})) argv.push_back(a);
  const auto run = e2e::RunCommand(argv, "frames 1\nset-pref level int 1\nquit\n");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(record), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;  // no script line ran
  ASSERT_EQ(::chmod(record.c_str(), 0644), 0);
  EXPECT_EQ(e2e::ReadAll(record), content);
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << e.path();
}

TEST_F(ProgramTest, AMalformedSettingsFileExitsOneWithOneLine) {
  const std::string cases[] = {R"({"store_url": )", R"(["not", "an", "object"])", R"({"store_url": 5})"};
  for (const auto& content : cases) {
    SCOPED_TRACE(content);
    const std::string file = Write("settings.json", content);
    const auto run = e2e::RunFruitSpin(Headless({"--settings", file, "--script", "-"}), "frames 1\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(file), std::string::npos) << run.err;
  }
}

TEST_F(ProgramTest, AGoodSettingsFileIsAccepted) {
  const std::string file = Write("settings.json", R"({"store_url": "http://127.0.0.1:9/store"})");
  const auto run =
      e2e::RunFruitSpin(Headless({"--settings", file, "--scene", "Demo", "--script", "-"}), "frames 1\n");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(ProgramTest, BadOptionsExitOneAndHelpExitsZero) {
  const std::vector<std::vector<std::string>> bad = {
      {"--window", "0x960"},     {"--window", "big"}, {"--date", "2024-02-30"}, {"--date", "03/15/2024"},
      {"--seed", "-4"},          {"--autoplay", "x"}, {"--no-such-option"},     {"--scene", "NoSuchScene"},
      {"--language", "klingon"}, {"--language", ""},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const auto run = e2e::RunFruitSpin(Headless(args), "frames 1\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // An empty value is never taken as "the default": an empty folder would be the player's own.
  for (const char* option :
       {"--data-dir", "--window", "--seed", "--scene", "--settings", "--date", "--script"}) {
    SCOPED_TRACE(option);
    const auto run = e2e::RunFruitSpin({option, "", "--headless", "--autoplay", "1"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(std::string(option) + " wants a value"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // A long name is echoed in part, on one line.
  const auto longScene =
      e2e::RunFruitSpin(Headless({"--scene", std::string(100000, 'S') + "\nERROR: forged"}));
  EXPECT_EQ(longScene.status, 1);
  EXPECT_LT(longScene.err.size(), 2000u);
  EXPECT_EQ(longScene.err.find("\nERROR: forged"), std::string::npos) << longScene.err.substr(0, 400);
  EXPECT_NE(longScene.err.find("there is no scene named SSS"), std::string::npos)
      << longScene.err.substr(0, 400);
  const auto help = e2e::RunFruitSpin({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--data-dir", "--settings", "--script", "--window", "--seed",
                             "--date", "--autoplay", "--software-renderer", "--language"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(ProgramTest, EndlessScriptsHugeLinesAndFoldersAreRefusedWithShortMessages) {
  // No newline ever: the line is refused once it passes the bound, not read into memory whole.
  const auto endless = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", "/dev/zero"}));
  EXPECT_EQ(endless.status, 2);
  EXPECT_NE(endless.err.find("line 1 is longer than"), std::string::npos) << endless.err.substr(0, 400);
  EXPECT_LT(endless.err.size(), 1000u);

  // A bad line just under the bound is named, and echoed only in part.
  const std::string word(60000, 'z');
  const std::string script = Write("long.txt", "frames 1\n" + word + "\n");
  const auto bad = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", script}));
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err.substr(0, 400);
  EXPECT_LT(bad.err.size(), 1000u);

  const auto folder = e2e::RunFruitSpin(Headless({"--scene", "Demo", "--script", dir}));
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find(dir), std::string::npos) << folder.err;
  EXPECT_NE(folder.err.find("folder"), std::string::npos) << folder.err;
}

TEST_F(ProgramTest, AnEndlessSettingsFileIsRefused) {
  const auto run = e2e::RunFruitSpin(Headless({"--settings", "/dev/zero", "--script", "-"}), "frames 1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("larger than"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, AutoplayWantsOneLevelOrMore) {
  for (const char* levels : {"0", "-2"}) {
    const auto run = e2e::RunFruitSpin(Headless({"--autoplay", levels}));
    EXPECT_EQ(run.status, 1) << levels;
    EXPECT_NE(run.err.find("1 or more"), std::string::npos) << run.err;
  }
}

// A record edited to a level at either end of the int range: the bot's count neither wraps nor
// counts from the stored number when the game plays it as level 1, and the last level is named.
TEST_F(ProgramTest, AutoplayFromALevelAtEitherEndOfTheRange) {
  ASSERT_EQ(e2e::RunFruitSpin(Headless({"--seed", "7", "--autoplay", "1"})).status, 0);
  struct Case {
    int stored;
    int status;
    int64_t completed;
    int level;
    const char* says;
  };
  for (const Case c :
       {Case{INT_MIN, 0, 1, 2, ""}, Case{-3, 0, 1, 2, ""}, Case{INT_MAX - 1, 0, 1, INT_MAX, ""},
        Case{INT_MAX, 1, 0, INT_MAX, "is the last level"}}) {
    SCOPED_TRACE(c.stored);
    {
      PreferenceStore store(dir + "/data/prefs.json");
      store.SetInt("level", c.stored);
      ASSERT_TRUE(store.Save());
    }
    const auto run = e2e::RunFruitSpin(Headless({"--seed", "7", "--autoplay", "1"}));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    ASSERT_FALSE(run.OutLines().empty()) << run.err;
    const json result = json::parse(run.OutLines().back(), nullptr, false);
    EXPECT_EQ(result.value("levelsCompleted", int64_t{-1}), c.completed) << run.out;
    EXPECT_EQ(result.value("level", 0), c.level) << run.out;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

// Ctrl-C and a polite kill both end a headless bot run cleanly: the record is saved and the
// run's temporary folder is gone.
TEST_F(ProgramTest, InterruptAndTerminateEndAHeadlessAutoplayRunCleanly) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    const std::string data = dir + "/data" + std::to_string(sig);
    testing_support::ChildProcess run;
    ASSERT_TRUE(run.Start({"--headless", "--data-dir", data, "--seed", "4", "--autoplay", "200"}, "/dev/null",
                          dir + "/out", dir + "/err"));
    ASSERT_TRUE(run.WaitForLines(1, std::chrono::seconds(120))) << run.Err();  // a stage was played
    run.Signal(sig);
    const int status = run.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(run.Done()) << "still running after the signal";
    EXPECT_EQ(status, 0) << "a run stopped by the player after a clean save ends well";
    const PreferenceStore saved(data + "/prefs.json");
    EXPECT_TRUE(saved.SetAsidePath().empty());
    EXPECT_GE(saved.GetInt("level"), 1);
    EXPECT_TRUE(saved.HasKey("time_gift"));
    const std::string mine = "fruitspin-" + std::to_string(run.Pid()) + "-";
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
      EXPECT_NE(e.path().filename().string().rfind(mine, 0), 0u) << e.path() << " was left behind";
  }
}

}  // namespace

namespace {

// Sets environment variables for the scope (an empty value removes the variable), then puts
// them back.
using e2e::ScopedEnv;

// With no session bus, libdbus forks a helper to start one when SDL asks; forked beside running
// threads it can hang before it runs, and the program never starts (a dead display, one run in
// some eighty under load). A bus that refuses at once is named instead, unless there is a real one.
TEST(SessionBusTest, ABusThatRefusesIsNamedOnlyWhenThereIsNone) {
  const std::string runtime = fs::temp_directory_path() / ("fruitspin-bus-" + std::to_string(::getpid()));
  const std::string withBus = runtime + "/with", without = runtime + "/without";
  fs::create_directories(withBus);
  fs::create_directories(without);
  std::ofstream(withBus + "/bus").put('\0');
  const struct {
    const char* what;
    std::string address, runtimeDir;
    bool named;
    std::string after;
  } cases[] = {
      {"the player's own bus", "unix:path=/run/user/1/bus", without, false, "unix:path=/run/user/1/bus"},
      {"the session's bus socket", "", withBus, false, ""},
      {"no bus at all", "", without, true, "unix:path=/dev/null"},
      {"no runtime folder", "", "", true, "unix:path=/dev/null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv env({{"DBUS_SESSION_BUS_ADDRESS", c.address}, {"XDG_RUNTIME_DIR", c.runtimeDir}});
    EXPECT_EQ(SessionBus::RefuseAutolaunch(), c.named);
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(now ? std::string(now) : std::string(), c.after);
  }
  fs::remove_all(runtime);
}

// With no display, or one that does not answer, SDL would settle on a video driver that shows
// nothing; the program says so and runs as --headless: the first scene for 5 s and a screenshot.
// A display number no X server holds: far above the ones `xvfb-run -a` takes (from 99 down) for
// the tests running beside this one.
static std::string UnusedDisplay() {
  for (int n = 977; n < 999; ++n) {
    const std::string k = std::to_string(n);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + k) && !std::filesystem::exists("/tmp/.X" + k + "-lock"))
      return ":" + k;
  }
  return ":999";
}

TEST_F(ProgramTest, WithoutADisplayItSaysSoAndRunsTheHeadlessShow) {
  for (const std::string& display : {std::string(), UnusedDisplay()}) {
    SCOPED_TRACE(std::string("DISPLAY=") + display);
    const std::string data = dir + "/data" + display;
    std::filesystem::remove(data + "/screenshot.png");
    // SDL's try of a display that does not answer leaves blocks inside D-Bus that no suppression
    // reliably names; this run is about the way out, not about leaks.
    ScopedEnv env({{"DISPLAY", display},
                   {"WAYLAND_DISPLAY", ""},
                   {"SDL_VIDEODRIVER", ""},
                   {"ASAN_OPTIONS", "detect_leaks=0"}});
    const auto run = e2e::RunFruitSpin({"--data-dir", data}, "", std::chrono::seconds(90));
    ASSERT_EQ(run.status, 0) << "the program did not end by itself\n" << run.err;
    EXPECT_NE(run.err.find("No display found"), std::string::npos) << run.err;
    EXPECT_TRUE(e2e::IsPng(data + "/screenshot.png"));
  }
}

// Headless at a window size that is not 9:16, the frame is the letterboxed game area a window of
// that size shows.
TEST_F(ProgramTest, AHeadlessScreenshotAtAnyWindowSizeIsTheLetterboxedGame) {
  const struct {
    const char* window;
    int width, height;
  } cases[] = {{"1280x720", 405, 720}, {"1080x1440", 810, 1440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const std::string shot = dir + "/" + c.window + ".png";
    const auto run = e2e::RunFruitSpin(Headless({"--window", c.window, "--scene", "Demo", "--script", "-"}),
                                       "frames 2\nscreenshot " + shot + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string png = e2e::ReadAll(shot);
    ASSERT_GT(png.size(), 24u);
    // The PNG header: width and height, big-endian, at bytes 16 and 20.
    auto word = [&](size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), c.width);
    EXPECT_EQ(word(20), c.height);
  }
}

}  // namespace
