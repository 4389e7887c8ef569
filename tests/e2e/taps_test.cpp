// End to end: taps on what covers the play field, as a player makes them, through the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Runs the script on a fresh data folder; the `state` answers, in order.
std::vector<json> States(const std::string& name, const std::string& script) {
  const fs::path data = e2e::FreshData(name);
  const fs::path file = e2e::OutputFolder() / (name + "_script.txt");
  std::ofstream(file) << script;
  std::string out;
  const int status = e2e::RunScriptInProcess(data.string(), file.string(), out);
  fs::remove_all(data);
  std::ofstream(e2e::OutputFolder() / (name + "_answers.txt")) << out;
  EXPECT_EQ(status, 0) << "the script failed; see " << name << "_answers.txt";
  std::vector<json> states;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (json j = json::parse(line, nullptr, false); j.is_object() && j.contains("screens"))
      states.push_back(j);
  return states;
}

bool Lists(const json& state, const std::string& screen) {
  for (const auto& s : state["screens"])
    if (s == screen) return true;
  return false;
}

}  // namespace

// The coin video's reward counting in over the start menu, then the pause card over a stage:
// taps on the field's place go to neither field. Before, a tap on the reward started a level the
// player could not see behind it.
TEST(TapsEndToEnd, TapsOnALayerOverTheFieldNeitherStartALevelNorThrow) {
  const std::vector<json> states =
      States("taps_layers",
             "seed 4\ndate 2026-05-02\nads fill\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\n"
             "wait 3\ntap btnAdsCoin\nwait 1\nads complete\nwait 0.2\nstate\n"
             "tap Play\ntap Play\nwait 0.5\nstate\n"
             "wait-for tapToPlay 10\nwait 2\ntap Play\nwait 3\nstate\n"
             "key P\nwait 0.5\ntap TouchArea\ntap TouchArea\nwait 0.5\nstate\nquit\n");
  ASSERT_EQ(states.size(), 4u);
  ASSERT_TRUE(Lists(states[0], "coinAdsPanel")) << states[0];
  EXPECT_FALSE(Lists(states[1], "infoGameplay")) << "no level behind the reward: " << states[1];
  EXPECT_FALSE(states[1]["isPlaying"]);
  ASSERT_TRUE(states[2]["isPlaying"]) << "a tap on the bare field starts the level: " << states[2];
  EXPECT_EQ(states[3]["paused"], "play") << states[3];
  EXPECT_EQ(states[3]["life"], states[2]["life"]) << "no throw from under the pause card";
}
