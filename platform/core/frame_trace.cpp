// The frame trace: a file named by the environment, opened once, without following a link.
#include "platform/core/frame_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/safe_file.h"

namespace {

struct Trace {
  int fd = -1;
  std::vector<const char*> marks;
  Trace() {
    const char* path = std::getenv("FRUITSPIN_FRAME_TRACE");
    if (!path || !*path) return;
    fd = SafeFile::Open(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) Log::Error(std::string("cannot write the frame trace ") + path);
  }
};

Trace& State() {
  static Trace trace;
  return trace;
}

}  // namespace

void FrameTrace::Mark(const char* what) {
  Trace& t = State();
  if (t.fd >= 0) t.marks.push_back(what);
}

void FrameTrace::EndFrame(int frame) {
  Trace& t = State();
  if (t.fd < 0 || t.marks.empty()) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::string line = std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + " " +
                     std::to_string(frame);
  for (const char* m : t.marks) line += std::string(" ") + m;
  line += "\n";
  std::string error;
  SafeFile::WriteAll(t.fd, line, error);
  t.marks.clear();
}
