// End to end through the automation interface: a level played by the bot from the start menu to
// the win menu, with a screenshot of each step, and two seeded runs of one script that must agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_program.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The answers that are not {"ok":true}, parsed.
std::vector<json> Answers(const e2e::ProgramRun& run) {
  std::vector<json> out;
  for (const std::string& line : run.OutLines())
    if (!line.empty() && line != R"({"ok":true})") out.push_back(json::parse(line, nullptr, false));
  return out;
}

bool Lists(const json& state, const std::string& screen) {
  for (const auto& s : state["screens"])
    if (s == screen) return true;
  return false;
}

e2e::ProgramRun RunScript(const std::string& script, const std::string& dataDir) {
  return e2e::RunFruitSpin({"--headless", "--data-dir", dataDir, "--script", "-"}, script,
                           std::chrono::seconds(280));
}
}  // namespace

TEST(GameFlow, TheBotPlaysALevelFromTheStartMenuToTheWinMenu) {
  const fs::path out = fs::path(FRUITSPIN_BINARY_DIR) / "e2e";
  fs::create_directories(out);
  const std::string data = e2e::MakeTempDir("flow");
  const std::string start = (out / "game_start.png").string(), stage = (out / "game_stage.png").string(),
                    win = (out / "game_win.png").string();
  const std::string script =
      "seed 3\ndate 2026-03-14\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\n"
      "wait 1\nscreenshot " +
      start +
      "\nstate\n"
      "tap Play\nwait 2.5\nscreenshot " +
      stage +
      "\nstate\n"
      "autoplay on\nwait-for winMenu 240\nautoplay off\nwait 1\nscreenshot " +
      win + "\nstate\nquit\n";
  const e2e::ProgramRun run = RunScript(script, data);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> states = Answers(run);
  ASSERT_EQ(states.size(), 3u) << run.out;

  EXPECT_TRUE(Lists(states[0], "startMenu")) << states[0];
  EXPECT_EQ(states[0]["cat"], 1);
  EXPECT_FALSE(states[0]["isPlaying"]);

  EXPECT_TRUE(Lists(states[1], "infoGameplay")) << states[1];
  EXPECT_TRUE(states[1]["isPlaying"]);
  EXPECT_GT(states[1]["fruitsOnTray"], 0);
  EXPECT_EQ(states[1]["stage"], 0);
  EXPECT_EQ(states[1]["cat"], 3);

  EXPECT_TRUE(Lists(states[2], "winMenu")) << states[2];
  EXPECT_EQ(states[2]["level"], 2);
  EXPECT_GT(states[2]["coinReceived"], 0);
  EXPECT_GT(states[2]["currentPoint"], 0);
  for (const std::string& shot : {start, stage, win}) EXPECT_GT(fs::file_size(shot), 10000u) << shot;
  fs::remove_all(data);
}

// The cut's feedback is drawing only: a seeded run answers alike with it and without it.
TEST(GameFlow, ASeededRunAnswersAlikeWithAndWithoutTheCutsFeedback) {
  const std::string play =
      "seed 42\ndate 2026-03-14\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\nwait 1\n"
      "tap Play\nwait 2\nautoplay on\nwait 8\nstate\nautoplay off\nwait 1\nstate\nquit\n";
  const std::string a = e2e::MakeTempDir("motion-a"), b = e2e::MakeTempDir("motion-b");
  const e2e::ProgramRun moving = RunScript(play, a);
  const e2e::ProgramRun still = RunScript("set-pref reduced_motion string on\n" + play, b);
  ASSERT_EQ(moving.status, 0) << moving.err;
  ASSERT_EQ(still.status, 0) << still.err;
  const std::vector<json> one = Answers(moving), two = Answers(still);
  ASSERT_EQ(one.size(), 2u);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_GT(one[0]["fruitsDestroyed"], 0) << one[0];
  for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i], two[i]) << "state " << i;
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(GameFlow, TwoRunsWithOneSeedAnswerAlike) {
  const std::string script =
      "seed 42\ndate 2026-03-14\nwait-for buttonClaim 20\nstate\ntap buttonClaim\nwait-for Play 10\nwait "
      "1\nstate\nprefs\n"
      "tap Play\nwait 2\nautoplay on\nwait 6\nstate\nprefs\n"
      // A full tray leaves the spinning blade no way past, so losing on purpose takes a while.
      "autoplay miss\nwait-for countDownMenu 60\nstate\nprefs\n"
      "autoplay off\nwait 3\nstate\nprefs\nquit\n";
  const std::string a = e2e::MakeTempDir("seed-a"), b = e2e::MakeTempDir("seed-b");
  const e2e::ProgramRun first = RunScript(script, a), second = RunScript(script, b);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  const auto one = first.OutLines(), two = second.OutLines();
  ASSERT_EQ(one.size(), two.size());
  for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i], two[i]) << "answer " << i;
  // The runs did play: the bot cut fruit, then lost on purpose.
  const std::vector<json> answers = Answers(first);
  ASSERT_EQ(answers.size(), 9u);
  EXPECT_GT(answers[3]["fruitsDestroyed"], 0) << answers[3];
  EXPECT_EQ(answers[7]["isPlaying"], false) << answers[7];
  fs::remove_all(a);
  fs::remove_all(b);
}
