// The engine log: every line goes to standard error (unless quiet), to the log file and to a sink.
// Lines may come from worker threads (HTTP, ad SDKs), so writing is serialised.
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace {
// Never destroyed, so a line logged by a destructor while the program exits is still safe.
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  bool quiet = false;
  std::function<void(bool, std::string_view)> sink;
};
LogState& State() {
  static auto* state = new LogState();
  return *state;
}

void Write(bool isError, std::string_view line) {
  std::function<void(bool, std::string_view)> sink;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    const char* prefix = isError ? "ERROR: " : "";
    if (!State().quiet) {
      std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
      std::fflush(stderr);
    }
    if (State().file) {
      std::fprintf(State().file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
      std::fflush(State().file);  // a crash must not eat the last lines
    }
    sink = State().sink;
  }
  // Outside the lock: a sink may log again or take its own locks.
  if (sink) sink(isError, line);
}
}  // namespace

void Log::Info(std::string_view line) { Write(false, line); }
void Log::Error(std::string_view line) { Write(true, line); }

void Log::OpenFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "a");
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = f;
  }
  if (!f) Error("cannot open the log file " + path + "; logging to standard error only");
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void Log::SetQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().quiet = quiet;
}

void Log::SetSink(std::function<void(bool, std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sink = std::move(sink);
}
