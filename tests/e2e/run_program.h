// Runs the built fruitspin program as a child process for end-to-end tests: arguments in,
// exit status and standard output and error out. Headless by default, with a time limit.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

struct ProgramRun {
  int status = -1;  // exit status; -1 when it had to be killed or did not start
  std::string out;
  std::string err;
  // Standard output split into lines (the automation answers).
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder under /tmp, removed by the caller.
inline std::string MakeTempDir(const char* what) {
  std::string pattern = std::string("/tmp/fruitspin-") + what + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return "";
  return pattern;
}

// The built game program.
inline std::string FruitSpinBinary() { return std::string(FRUITSPIN_BINARY_DIR) + "/fruitspin"; }

// Runs the program `argvStore[0]` (a full path) with its arguments, feeding `input` on standard input.
inline ProgramRun RunCommand(std::vector<std::string> argvStore, const std::string& input = "",
                             std::chrono::seconds limit = std::chrono::seconds(120)) {
  ProgramRun run;
  const std::string dir = MakeTempDir("run");
  const std::string in = dir + "/stdin", out = dir + "/stdout", err = dir + "/stderr";
  std::ofstream(in, std::ios::binary) << input;

  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wstatus = 0;
    while (true) {
      const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
      if (done == pid) {
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &wstatus, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  std::filesystem::remove_all(dir);
  return run;
}

// Runs FRUITSPIN_BINARY_DIR/fruitspin with `args`, feeding `input` on standard input.
inline ProgramRun RunFruitSpin(const std::vector<std::string>& args, const std::string& input = "",
                               std::chrono::seconds limit = std::chrono::seconds(120)) {
  std::vector<std::string> argv = {FruitSpinBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(std::move(argv), input, limit);
}

// Whether the file starts with the PNG signature.
inline bool IsPng(const std::string& path) { return ReadAll(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

}  // namespace e2e
