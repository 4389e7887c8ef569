// The engine log: every line goes to standard error (unless quiet), to the log file and to a sink.
// Lines may come from worker threads (HTTP, ad SDKs), so writing is serialised.
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gMutex;
FILE* gFile = nullptr;
bool gQuiet = false;
std::function<void(bool, std::string_view)> gSink;

void Write(bool isError, std::string_view line) {
  std::function<void(bool, std::string_view)> sink;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const char* prefix = isError ? "ERROR: " : "";
    if (!gQuiet) {
      std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
      std::fflush(stderr);
    }
    if (gFile) {
      std::fprintf(gFile, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
      std::fflush(gFile);  // a crash must not eat the last lines
    }
    sink = gSink;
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
    std::lock_guard<std::mutex> lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = f;
  }
  if (!f) Error("cannot open the log file " + path + "; logging to standard error only");
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
}

void Log::SetQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(gMutex);
  gQuiet = quiet;
}

void Log::SetSink(std::function<void(bool, std::string_view)> sink) {
  std::lock_guard<std::mutex> lock(gMutex);
  gSink = std::move(sink);
}
