// Text resources by name from the assets folder.
#include "platform/core/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace {
class TextResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running side by side out of each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("fruitspin-res-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "jsonData.json") << R"({"a":1})";
    std::ofstream(dir_ / "notes.txt") << "plain";
    // The two files differ in content, so the loaded text shows which extension was tried first.
    std::ofstream(dir_ / "both.json") << "json wins";
    std::ofstream(dir_ / "both.txt") << "txt";
    std::ofstream(dir_ / "sub" / "inner.txt") << "inner";
    // This file really exists next to the assets folder, so a failed load of "../outside" means
    // the name was refused and not that the file was absent.
    std::ofstream(dir_.parent_path() / "outside.txt") << "secret";
    previous_ = Resources::AssetsDir();
    Resources::SetAssetsDir(dir_.string());
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    Resources::SetAssetsDir(previous_);
    std::filesystem::remove_all(dir_);
    std::filesystem::remove(dir_.parent_path() / "outside.txt");
  }
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(TextResources, LoadsByNameWithJsonFirst) {
  EXPECT_EQ(Resources::LoadText("jsonData"), R"({"a":1})");
  EXPECT_EQ(Resources::LoadText("notes"), "plain");
  EXPECT_EQ(Resources::LoadText("both"), "json wins");
  EXPECT_EQ(Resources::LoadText("sub/inner"), "inner");
  // No such file was created: the path is joined without looking at the disk.
  EXPECT_EQ(Resources::AssetPath("art/x.svg"), (dir_ / "art/x.svg").string());
}

TEST_F(TextResources, MissingOrEscapingNamesAreLoggedAndEmpty) {
  int errors = 0;
  Log::SetSink([&](bool isError, std::string_view) { errors += isError; });
  EXPECT_EQ(Resources::LoadText("absent"), std::nullopt);
  EXPECT_EQ(Resources::LoadText("../outside"), std::nullopt);
  EXPECT_EQ(Resources::LoadText((dir_.parent_path() / "outside").string()), std::nullopt);
  EXPECT_EQ(Resources::LoadText(""), std::nullopt);
  // Replaces the lambda before `errors`, which it refers to, goes out of scope. The four lookups
  // must have logged one error each.
  Log::SetSink({});
  EXPECT_EQ(errors, 4);
}
}  // namespace
