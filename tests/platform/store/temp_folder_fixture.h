// A fresh folder under /tmp per test, the error lines logged while it runs, and small file helpers
// for the tests of the files the game keeps in its data folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

// The id of a process that has ended.
inline pid_t DeadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/fruitspin-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    Log::SetQuiet(true);
    Log::SetSink([this](bool isError, std::string_view line) {
      if (isError) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetSink({});
    Log::SetQuiet(false);
    std::filesystem::remove_all(dir);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir;
  std::vector<std::string> errors;
};
