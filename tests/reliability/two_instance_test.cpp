// Two game processes on one data folder: the second is turned away before it touches anything,
// the first keeps its record, and once the first has ended the folder is free again.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_program.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ChildProcess;

namespace {

TEST(TwoInstances, TheSecondOnAFolderIsTurnedAwayAndTheFirstKeepsItsRecord) {
  const std::string root = e2e::MakeTempDir("two");
  const std::string data = root + "/data";
  const std::vector<std::string> args = {"--headless", "--data-dir", data, "--scene",
                                         "Demo",       "--script",   "-"};

  ChildProcess first;
  ASSERT_TRUE(first.Start(args, "", root + "/first-out", root + "/first-err"));
  first.Write("set-pref coins int 41\n");
  ASSERT_TRUE(first.WaitForLines(1, std::chrono::seconds(60))) << first.Err();

  // While the first runs: a second, with a script that would overwrite the record.
  const auto second = e2e::RunFruitSpin(args, "set-pref coins int 99\nquit\n", std::chrono::seconds(60));
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "another Fruit Spin is using " + data + "\n");
  EXPECT_TRUE(second.out.empty()) << second.out;

  first.Write("set-pref coins int 42\nprefs\nquit\n");
  EXPECT_EQ(first.Wait(std::chrono::seconds(60)), 0) << first.Err();
  const auto lines = first.OutLines();
  ASSERT_EQ(lines.size(), 4u) << first.Out();
  EXPECT_EQ(json::parse(lines[2]).at("coins"), 42);

  // The folder is free again, and holds what the first wrote.
  const auto third = e2e::RunFruitSpin(args, "prefs\n", std::chrono::seconds(60));
  EXPECT_EQ(third.status, 0) << third.err;
  ASSERT_FALSE(third.OutLines().empty());
  EXPECT_EQ(json::parse(third.OutLines()[0]).at("coins"), 42);
  // Nothing but the game's own files: no temporaries left behind by either.
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  fs::remove_all(root);
}

}  // namespace
