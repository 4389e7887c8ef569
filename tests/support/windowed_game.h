// The game in a window on a test's own X server, driven line by line through `--script -`, and
// found among the server's windows. Include after the other headers: X11's define short names.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
// X11's headers define names (None, Bool, Status) that others use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

class WindowedGame {
 public:
  // Starts the game on `display` with `args` (and `--script -`), its output in `dir`.
  bool Start(const std::string& display, std::vector<std::string> args, const std::string& dir) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The GL driver keeps blocks for the life of the process.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    args.insert(args.end(), {"--script", "-"});
    const bool started = child_.Start(args, "", dir + "/out", dir + "/err");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return started;
  }

  // One automation line; its answer. After one unanswered line the game is taken as gone (ended
  // or hung): no further waits.
  std::string Send(const std::string& line) {
    if (gone_) return "";
    child_.Write(line + "\n");
    ++answers_;
    if (!child_.WaitForLines(answers_, std::chrono::seconds(60))) {
      gone_ = true;
      ADD_FAILURE() << "no answer to \"" << line << "\"; the game said:\n" << child_.Err();
      return "";
    }
    return child_.OutLines()[answers_ - 1];
  }
  bool Gone() { return gone_ || child_.Done(); }
  ChildProcess& process() { return child_; }

  // The game's own window (under a manager's frame, if any), or 0.
  static ::Window Find(Display* display, ::Window from) {
    char* name = nullptr;
    if (XFetchName(display, from, &name) && name) {
      const bool found = std::string(name) == "Fruit Spin";
      XFree(name);
      if (found) return from;
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window hit = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !hit; ++i) hit = Find(display, children[i]);
      if (children) XFree(children);
    }
    return hit;
  }

 private:
  ChildProcess child_;
  size_t answers_ = 0;
  bool gone_ = false;
};

}  // namespace testing_support
