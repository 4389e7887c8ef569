// Runs the game inside the test process, headless, on a script file: the end-to-end tests that
// read screenshots share the output folder and the capture of the script's answers from here.
#pragma once
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/program.h"

namespace e2e {

// The build's folder for end-to-end scripts and screenshots (made on first use).
inline std::filesystem::path OutputFolder() {
  const std::filesystem::path out = std::filesystem::path(FRUITSPIN_BINARY_DIR) / "e2e";
  std::filesystem::create_directories(out);
  return out;
}

// The path of screenshot `name` in the output folder, with any earlier one removed.
inline std::string FreshShot(const std::string& name) {
  const std::filesystem::path shot = OutputFolder() / (name + ".png");
  std::filesystem::remove(shot);
  return shot.string();
}

// Runs `script` headless on `dataDir`; the exit status, with standard output (the script's
// answers, one JSON line each) in `output`.
inline int RunScriptInProcess(const std::string& dataDir, const std::string& script, std::string& output) {
  CommandLine cl;
  cl.headless = true;
  cl.dataDir = dataDir;
  cl.script = script;
  std::ostringstream captured;
  std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
  const int status = RunFruitSpin(cl);
  std::cout.rdbuf(saved);
  output = captured.str();
  return status;
}

}  // namespace e2e
