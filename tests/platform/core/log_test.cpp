// The engine log: normal and error lines reach the file and the sink, errors carry their prefix.
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/platform/store/temp_folder_fixture.h"

namespace {
TEST(EngineLog, LinesGoToTheFileAndTheSink) {
  const auto path =
      std::filesystem::temp_directory_path() / ("fruitspin-log-test-" + std::to_string(getpid()) + ".log");
  std::filesystem::remove(path);
  std::vector<std::pair<bool, std::string>> seen;
  Log::SetQuiet(true);
  Log::SetSink([&](bool isError, std::string_view line) { seen.emplace_back(isError, std::string(line)); });
  Log::OpenFile(path.string());
  Log::Info("Khởi tạo quảng cáo");
  Log::Error("request failed");
  Log::CloseFile();
  Log::Info("after close");
  Log::SetSink({});
  Log::SetQuiet(false);

  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  // Each line starts with the local time it was written, to the millisecond.
  const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  EXPECT_EQ(std::regex_replace(all.str(), stamp, "<t> "),
            "<t> Khởi tạo quảng cáo\n<t> ERROR: request failed\n")
      << all.str();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (std::pair<bool, std::string>{true, "request failed"}));
  EXPECT_FALSE(seen[0].first);
  std::filesystem::remove(path);
}

TEST(EngineLog, EachLineCarriesTheTimeItWasWritten) {
  const auto path =
      std::filesystem::temp_directory_path() / ("fruitspin-log-time-" + std::to_string(getpid()) + ".log");
  std::filesystem::remove(path);
  Log::SetQuiet(true);
  Log::OpenFile(path.string());
  const std::time_t before = std::time(nullptr);
  Log::Info("a line");
  Log::CloseFile();
  Log::SetQuiet(false);
  std::string line;
  std::getline(std::ifstream(path) >> std::ws, line);
  std::filesystem::remove(path);
  std::tm written{};
  ASSERT_NE(::strptime(line.c_str(), "%Y-%m-%d %H:%M:%S", &written), nullptr) << line;
  written.tm_isdst = -1;
  // The local time, not UTC nor the game's own clock: within a minute of the real one.
  EXPECT_LE(std::abs(std::difftime(std::mktime(&written), before)), 60.0) << line;
  EXPECT_EQ(line.substr(line.size() - 7), " a line");
}

TEST(EngineLog, AnUnopenableFileIsReportedAndLoggingGoesOn) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  Log::OpenFile("/nonexistent-folder/for/sure/fruitspin.log");
  Log::Info("still fine");
  Log::SetSink({});
  Log::SetQuiet(false);
  // Exactly one error: the failed open is reported, and the Info call after it adds none.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent-folder/for/sure/fruitspin.log"), std::string::npos);
}
}  // namespace

namespace {
class LogFileTest : public TempFolderTest {};

TEST_F(LogFileTest, ALinkWhereTheLogShouldBeIsRefusedAndItsTargetUntouched) {
  const std::string target = dir + "/someone-elses.txt";
  std::ofstream(target) << "precious";
  // The link has to exist before OpenFile, so that opening the log would lead to the target.
  std::filesystem::create_symlink(target, dir + "/fruitspin.log");
  Log::OpenFile(dir + "/fruitspin.log");
  Log::Info("a line that must not land in the target");
  Log::CloseFile();
  EXPECT_EQ(Read(target), "precious");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("symbolic link"), std::string::npos) << errors[0];
}

TEST_F(LogFileTest, AFullLogIsRotatedKeepingOneOldFile) {
  const std::string path = dir + "/fruitspin.log";
  const std::string line(99, 'x');
  const size_t lineBytes =
      std::string("2027-01-03 19:43:02.125 ").size() + line.size() + 1;  // time, text, newline
  Log::OpenFile(path);
  const size_t perFile = Log::kRotateBytes / lineBytes + 1;
  for (size_t i = 0; i < perFile * 2 + 10; ++i) Log::Info(line);  // two rotations
  Log::Info("last");
  Log::CloseFile();
  namespace fs = std::filesystem;
  EXPECT_LE(fs::file_size(path + ".1"), Log::kRotateBytes + lineBytes);
  EXPECT_GE(fs::file_size(path + ".1"), Log::kRotateBytes);
  EXPECT_LT(fs::file_size(path), Log::kRotateBytes);
  EXPECT_FALSE(fs::exists(path + ".2"));
  EXPECT_NE(Read(path).find("last\n"), std::string::npos);
  EXPECT_TRUE(errors.empty());

  // A log left full by an earlier run is rotated when it is opened again.
  std::ofstream(path, std::ios::app) << std::string(Log::kRotateBytes, 'y');
  Log::OpenFile(path);
  Log::Info("fresh");
  Log::CloseFile();
  EXPECT_TRUE(std::regex_match(Read(path), std::regex(R"(\S+ \S+ fresh\n)"))) << Read(path);
}
}  // namespace
