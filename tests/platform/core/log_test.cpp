// The engine log: normal and error lines reach the file and the sink, errors carry their prefix.
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
  EXPECT_EQ(all.str(), "Khởi tạo quảng cáo\nERROR: request failed\n");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (std::pair<bool, std::string>{true, "request failed"}));
  EXPECT_FALSE(seen[0].first);
  std::filesystem::remove(path);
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
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent-folder/for/sure/fruitspin.log"), std::string::npos);
}
}  // namespace
