// Runs that save over and over are killed (SIGKILL) at random moments; every next start must find
// the record exactly as the last save that finished left it, or as the one under way: never a mix,
// never empty, never set aside. Runs go in parallel batches, each batch on folders of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>

#include "tests/e2e/run_program.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ChildProcess;

namespace {

constexpr int kFolders = 8;         // run side by side, one chain of runs each
constexpr int kRunsPerFolder = 14;  // 112 kills in all
constexpr int kPairsPerRun = 400;   // saves a run would make if nobody killed it (two per pair)

// The record's two probe values after `m` of a run's set-pref lines: the lines write gen = v1,
// check = v1, gen = v2, check = v2, ... in turn, each followed by a save.
struct Probe {
  int gen = 0, check = 0;
  bool operator==(const Probe&) const = default;
};
int Value(int run, int pair) { return run * 100000 + pair; }
Probe After(Probe before, int run, int m) {
  if (m <= 0) return before;
  const int pair = (m + 1) / 2;
  if (m % 2 == 0) return {Value(run, pair), Value(run, pair)};
  return {Value(run, pair), pair == 1 ? before.check : Value(run, pair - 1)};
}

// One folder's chain of runs, and what its record may hold at the next start.
struct Chain {
  std::string dir;
  std::vector<Probe> candidates{Probe{}};  // a fresh folder: no probe values yet
  std::unique_ptr<ChildProcess> child;
  std::string script, out, err;
};

Probe ReadProbe(const std::string& prefsLine, bool& ok) {
  const json prefs = json::parse(prefsLine, nullptr, false);
  ok = prefs.is_object();
  if (!ok) return {};
  return {prefs.value("gen", 0), prefs.value("check", 0)};
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override { root = e2e::MakeTempDir("kill"); }
  void TearDown() override { fs::remove_all(root); }
  std::string root;
};

TEST_F(KillTest, ARecordKilledMidSaveIsTheOldOrTheNewOneNeverAMix) {
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> killAfterMs(0, 900);
  std::vector<Chain> chains(kFolders);
  for (int f = 0; f < kFolders; ++f) chains[f].dir = root + "/data" + std::to_string(f);

  int kills = 0;
  std::vector<pid_t> killed;
  std::vector<fs::path> leftovers;  // temporary folders of killed runs
  for (int r = 1; r <= kRunsPerFolder + 1; ++r) {
    const bool last = r == kRunsPerFolder + 1;  // the start that only checks
    for (auto& c : chains) {
      c.script = c.dir + "-script" + std::to_string(r);
      c.out = c.dir + "-out", c.err = c.dir + "-err";
      std::ofstream script(c.script);
      script << "prefs\n";
      if (!last)
        for (int p = 1; p <= kPairsPerRun; ++p)
          script << "set-pref gen int " << Value(r, p) << "\nset-pref check int " << Value(r, p) << "\n";
      script.close();
      c.child = std::make_unique<ChildProcess>();
      ASSERT_TRUE(c.child->Start({"--headless", "--data-dir", c.dir, "--scene", "Demo", "--script", c.script},
                                 c.script, c.out, c.err));
    }
    // Killed at random moments: during start-up, between saves, inside one.
    std::vector<std::pair<int, Chain*>> order;
    for (auto& c : chains) order.emplace_back(last ? 0 : killAfterMs(rng), &c);
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    const auto start = std::chrono::steady_clock::now();
    for (auto& [ms, c] : order) {
      if (last) break;
      std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
      if (!c->child->Done()) {
        c->child->Signal(SIGKILL);
        killed.push_back(c->child->Pid());
        ++kills;
      }
    }
    for (auto& c : chains) {
      SCOPED_TRACE(c.dir + " run " + std::to_string(r));
      c.child->Wait(std::chrono::seconds(120));
      ASSERT_TRUE(c.child->Done());
      const auto lines = c.child->OutLines();
      if (std::find(killed.begin(), killed.end(), c.child->Pid()) != killed.end()) {
        const std::string theirs = "fruitspin-" + std::to_string(c.child->Pid()) + "-";
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
          if (e.path().filename().string().rfind(theirs, 0) == 0) leftovers.push_back(e.path());
      }
      // Killed before it answered `prefs`: no save began, the record is as the run found it.
      if (lines.empty()) continue;
      bool ok = false;
      const Probe found = ReadProbe(lines[0], ok);
      ASSERT_TRUE(ok) << lines[0];
      const bool expected = std::find(c.candidates.begin(), c.candidates.end(), found) != c.candidates.end();
      EXPECT_TRUE(expected) << "found gen " << found.gen << " check " << found.check << ", expected gen "
                            << c.candidates.front().gen << " check " << c.candidates.front().check
                            << " or the save after it";
      // Its answered saves are on disk; the one under way at the kill may be too.
      const int acked = static_cast<int>(lines.size()) - 1;
      c.candidates = {After(found, r, acked), After(found, r, acked + 1)};
      if (last) {
        EXPECT_EQ(c.child->Wait(std::chrono::seconds(0)), 0) << c.child->Err();
        for (const auto& e : fs::directory_iterator(c.dir)) {
          const std::string name = e.path().filename().string();
          EXPECT_EQ(name.find(".bad-"), std::string::npos) << "a record was set aside: " << name;
          EXPECT_EQ(name.find(".tmp."), std::string::npos) << "a temporary of a killed run is left: " << name;
        }
      }
    }
  }
  // The later starts removed the temporary folders the killed runs could not. (Named by folder:
  // a process id may come back for another process of the machine.)
  for (const fs::path& folder : leftovers) EXPECT_FALSE(fs::exists(folder)) << folder << " was left behind";
  EXPECT_GE(kills, 100);
  std::cout << "[ kills survived: " << kills << " ]" << std::endl;
}

}  // namespace
