// A fruitspin child process that the test controls while it runs: standard input from a file or
// a pipe the test writes, standard output and error into files, signals, and a bounded wait.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    CloseInput();
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the built program with `args`. `stdinFile` "" gives it a pipe (Write, CloseInput);
  // its output goes to `outFile` and `errFile`.
  bool Start(const std::vector<std::string>& args, const std::string& stdinFile, const std::string& outFile,
             const std::string& errFile) {
    outFile_ = outFile;
    errFile_ = errFile;
    ::signal(SIGPIPE, SIG_IGN);  // a child that ended must not take the test down with a write
    std::vector<std::string> store = {std::string(FRUITSPIN_BINARY_DIR) + "/fruitspin"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (stdinFile.empty()) {
      if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
      posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeFds[0] >= 0) ::close(pipeFds[0]);
    input_ = pipeFds[1];
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  void Write(const std::string& text) {
    if (input_ >= 0 && ::write(input_, text.data(), text.size()) < 0) CloseInput();
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  void Signal(int sig) const {
    if (pid_ > 0 && !done_) ::kill(pid_, sig);
  }
  pid_t Pid() const { return pid_; }

  // Waits up to `limit` for the exit: its status, or -1 (killed by a signal, or still running).
  int Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done_ && pid_ > 0) {
      int wstatus = 0;
      if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) {
        done_ = true;
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
  }
  bool Done() const { return done_; }

  // Waits until standard output holds `lines` lines (or the child has ended, or `limit` passed).
  bool WaitForLines(size_t lines, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (OutLines().size() < lines) {
      Wait(std::chrono::milliseconds(0));
      if (done_ || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string Out() const { return Read(outFile_); }
  std::string Err() const { return Read(errFile_); }
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Out());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  pid_t pid_ = -1;
  int input_ = -1;
  bool done_ = false;
  int status_ = -1;
  std::string outFile_, errFile_;
};

}  // namespace testing_support
