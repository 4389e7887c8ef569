// Runs the game inside the test process, headless, on a script file: the end-to-end tests that
// read screenshots share the output folder and the capture of the script's answers from here.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// A data folder named for the test and this process, empty (removed by the caller).
inline std::filesystem::path FreshData(const std::string& name) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("fruitspin_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  return data;
}

// Runs `lines` as the script `name` on `data`; the queries' answers (every line other than an
// action's {"ok":true}) in script order, or nullopt when the run failed. The script and its
// answers are kept in the output folder. Runs on one folder are launches of one installed app.
inline std::optional<std::vector<std::string>> RunScriptAnswers(const std::filesystem::path& data,
                                                                const std::string& name,
                                                                const std::string& lines) {
  const std::filesystem::path out = OutputFolder();
  const std::filesystem::path script = out / (name + "_script.txt");
  std::ofstream(script) << lines;
  std::string captured;
  const int status = RunScriptInProcess(data.string(), script.string(), captured);
  std::ofstream(out / (name + "_answers.txt")) << captured;
  if (status != 0) return std::nullopt;
  std::vector<std::string> queries;
  std::istringstream answers(captured);
  for (std::string line; std::getline(answers, line);)
    if (!line.empty() && line.front() != '{') queries.push_back(line);
  return queries;
}

}  // namespace e2e
