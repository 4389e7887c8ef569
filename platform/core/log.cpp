// The engine log: every line goes to standard error (unless quiet), to the log file and to a sink.
// The file never follows a symbolic link and is rotated when it grows past kRotateBytes.
// Lines may come from worker threads (HTTP, ad SDKs), so writing is serialised.
#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {
// Never destroyed, so a line logged by a destructor while the program exits is still safe.
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  std::string path;  // of the open file, for rotation
  size_t size = 0;   // bytes in the open file
  bool quiet = false;
  std::function<void(bool, std::string_view)> sink;
};
LogState& State() {
  static auto* state = new LogState();
  return *state;
}

// Opens the file for appending without following a symbolic link; its size in `size`.
FILE* OpenAppend(const std::string& path, size_t& size, int& err) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  err = errno;
  if (fd < 0) return nullptr;
  struct stat st {};
  size = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  FILE* f = ::fdopen(fd, "a");
  if (!f) ::close(fd);
  return f;
}

std::string OpenProblem(const std::string& path, int err) {
  if (err == ELOOP)
    return "the log file " + path + " is a symbolic link, which the game does not follow; " +
           "logging to standard error only (remove the link)";
  return "cannot open the log file " + path + " (" + std::strerror(err) + "); logging to standard error only";
}

// Under the lock: a full file becomes "<path>.1" (replacing the older one) and a new one starts.
void RotateIfFull(LogState& s, std::string& problem) {
  if (!s.file || s.size < Log::kRotateBytes) return;
  std::fclose(s.file);
  s.file = nullptr;
  const std::string old = s.path + ".1";
  ::rename(s.path.c_str(), old.c_str());  // a link at the old name is replaced, never followed
  int err = 0;
  s.file = OpenAppend(s.path, s.size, err);
  if (!s.file) problem = OpenProblem(s.path, err);
}

// "2027-01-03 19:43:02.125 ": the local wall-clock time a line was written, to the millisecond,
// so a player's log can be matched with what they saw and when.
std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(ms));
  return text;
}

void Write(bool isError, std::string_view line) {
  std::function<void(bool, std::string_view)> sink;
  std::string problem;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    const std::string prefix = TimeStamp() + (isError ? "ERROR: " : "");
    if (!State().quiet) {
      std::fprintf(stderr, "%s%.*s\n", prefix.c_str(), static_cast<int>(line.size()), line.data());
      std::fflush(stderr);
    }
    if (State().file) {
      std::fprintf(State().file, "%s%.*s\n", prefix.c_str(), static_cast<int>(line.size()), line.data());
      std::fflush(State().file);  // a crash must not eat the last lines
      State().size += prefix.size() + line.size() + 1;
      RotateIfFull(State(), problem);
    }
    sink = State().sink;
  }
  if (!problem.empty()) Write(true, problem);
  // Outside the lock: a sink may log again or take its own locks.
  if (sink) sink(isError, line);
}
}  // namespace

void Log::Info(std::string_view line) { Write(false, line); }
void Log::Error(std::string_view line) { Write(true, line); }

void Log::OpenFile(const std::string& path) {
  size_t size = 0;
  int err = 0;
  FILE* f = OpenAppend(path, size, err);
  std::string problem;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = f;
    State().path = path;
    State().size = size;
    RotateIfFull(State(), problem);  // a file left full by the last run
  }
  if (!f) Error(OpenProblem(path, err));
  if (!problem.empty()) Error(problem);
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void Log::ReopenFile() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (!State().file) return;
    std::fclose(State().file);  // the last reference to a deleted log: its space is free now
    State().file = nullptr;
    path = State().path;
  }
  OpenFile(path);
}

void Log::SetQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().quiet = quiet;
}

void Log::SetSink(std::function<void(bool, std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sink = std::move(sink);
}
