// The game in a real window on an X server of the test's own, with and without a window manager:
// during a level the window grows, shrinks, is maximised and goes full screen and back, and after
// each change the picture the display shows, once still, is the one the same frame drawn whole and
// swapped shows. A size change used to end the game with an X error from the copy of changed
// places, or leave a strip of the old picture; SIGTERM afterwards still ends it, saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/own_x_server.h"
#include "tests/support/windowed_game.h"  // last: it brings X11's headers

namespace {

using namespace std::chrono_literals;
using testing_support::OwnXServer;
using testing_support::WindowedGame;

// A window manager (openbox) on the test's display, ended with the object.
class WindowManager {
 public:
  WindowManager(Display* display, const std::string& name) {
    if (::access("/usr/bin/openbox", X_OK) != 0) return;
    std::vector<char*> argv = {const_cast<char*>("openbox"), nullptr};
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) envStore.emplace_back(*e);
    envStore.push_back("DISPLAY=" + name);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, "/usr/bin/openbox", &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // It is up once it names itself on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 500 && pid_ > 0 && !running_; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                             &format, &count, &after, &data) == Success &&
          count == 1)
        running_ = true;
      if (data) XFree(data);
      if (!running_) std::this_thread::sleep_for(10ms);
    }
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
};

class WindowResizeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (server_.display().empty()) GTEST_SKIP() << "no Xvfb";
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(display_, nullptr);
    if (GetParam()) {
      wm_ = std::make_unique<WindowManager>(display_, server_.display());
      ASSERT_TRUE(wm_->running()) << "openbox did not start (the Makefile installs it)";
    }
    dir_ = e2e::MakeTempDir("window");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    wm_.reset();
    if (display_) XCloseDisplay(display_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  void StartGame() {
    ASSERT_TRUE(game_.Start(server_.display(),
                            {"--data-dir", dir_ + "/data", "--window", "540x960", "--seed", "3"}, dir_));
  }
  std::string Send(const std::string& line) { return game_.Send(line); }

  // What the screen shows of the window (the part of it on the screen).
  Picture Capture() {
    Picture p;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window_, &a)) return p;
    const ::Window root = DefaultRootWindow(display_);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, window_, root, 0, 0, &x, &y, &child);
    const int right = std::min(x + a.width, DisplayWidth(display_, DefaultScreen(display_)));
    const int bottom = std::min(y + a.height, DisplayHeight(display_, DefaultScreen(display_)));
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (right <= x || bottom <= y) return p;
    XImage* image = XGetImage(display_, root, x, y, right - x, bottom - y, AllPlanes, ZPixmap);
    if (!image) return p;
    p.w = right - x;
    p.h = bottom - y;
    p.pixels.resize(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        p.pixels[static_cast<size_t>(y) * p.w + x] = XGetPixel(image, x, y) & 0xffffff;
    XDestroyImage(image);
    return p;
  }

  // Writes a picture the test found wrong into the working folder, as a PPM file; its name.
  static std::string Keep(const Picture& p, std::string name) {
    for (char& c : name)
      if (c == ' ') c = '_';
    const std::string path = std::filesystem::absolute("window_test_" + name + ".ppm").string();
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.w << " " << p.h << "\n255\n";
    for (uint32_t px : p.pixels) {
      const char rgb[3] = {static_cast<char>(px >> 16), static_cast<char>(px >> 8), static_cast<char>(px)};
      out.write(rgb, 3);
    }
    return path;
  }

  static size_t Differing(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return static_cast<size_t>(-1);
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  }

  // Lets a change settle while the game runs, then holds it still until the display shows the
  // same picture twice, and compares that with the frame drawn whole.
  void CheckSettled(const std::string& what) {
    SCOPED_TRACE(what);
    Send("frames 20");
    Send("pause");
    Picture shown;
    for (int attempt = 0; attempt < 10; ++attempt) {
      Send("frames 6");
      Picture first = Capture();
      Send("frames 6");
      shown = Capture();
      if (Differing(first, shown) == 0) break;
    }
    ASSERT_GT(shown.w, 0);
    Send("redraw");
    Send("frames 4");
    const Picture whole = Capture();
    const size_t differing = Differing(shown, whole);
    EXPECT_EQ(differing, 0u) << "the window (" << shown.w << "x" << shown.h
                             << ") shows another picture than the "
                             << "frame drawn whole (" << whole.w << "x" << whole.h << "); both are in "
                             << Keep(shown, what + " shown") << " and " << Keep(whole, what + " whole");
    Send("resume");
  }

  void Resize(int w, int h) {
    XMoveResizeWindow(display_, window_, 0, 0, w, h);
    XSync(display_, False);
    WaitForSize([&](int cw, int ch) { return cw == w && ch == h; });
  }
  void Maximise(bool on) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
    const int before = Size().first;
    WaitForSize([&](int cw, int) { return on ? cw > before : cw < before; });
  }
  std::pair<int, int> Size() {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window_, &a);
    return {a.width, a.height};
  }
  void WaitForSize(const std::function<bool(int, int)>& done) {
    for (int i = 0; i < 200; ++i) {
      const auto [w, h] = Size();
      if (done(w, h)) return;
      std::this_thread::sleep_for(10ms);
    }
  }

  OwnXServer server_{"1280x1024x24"};
  Display* display_ = nullptr;
  std::unique_ptr<WindowManager> wm_;
  std::string dir_;
  WindowedGame game_;
  ::Window window_ = 0;
};

TEST_P(WindowResizeTest, EverySizeChangeSettlesOnTheWholeFrameAndSigtermEndsTheGameSaved) {
  StartGame();
  EXPECT_NE(Send("wait-for buttonClaim 60"), "");
  window_ = WindowedGame::Find(display_, DefaultRootWindow(display_));
  ASSERT_NE(window_, 0u) << game_.process().Err();
  Send("tap buttonClaim");  // the day's coins, to be found saved at the end
  Send("wait-for Play 30");
  Send("tap Play");
  Send("wait 1");

  const bool wm = GetParam();
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"grow to 900x500", [&] { Resize(900, 500); }},      {"grow to 1200x1000", [&] { Resize(1200, 1000); }},
      {"shrink to 300x400", [&] { Resize(300, 400); }},    {"grow to 700x1000", [&] { Resize(700, 1000); }},
      {"shrink to 400x700", [&] { Resize(400, 700); }},    {"full screen", [&] { Send("key F11"); }},
      {"full screen off", [&] { Send("key F11"); }},       {"maximise", [&] { Maximise(true); }},
      {"maximise off", [&] { Maximise(false); }},          {"full screen again", [&] { Send("key F11"); }},
      {"full screen off again", [&] { Send("key F11"); }},
  };
  for (const auto& [what, act] : steps) {
    if (!wm && what.rfind("maximise", 0) == 0) continue;  // nothing maximises without a manager
    act();
    CheckSettled(what);
    ASSERT_FALSE(game_.Gone()) << what << " ended or stopped the game:\n" << game_.process().Err();
  }
  EXPECT_EQ(game_.process().Err().find("X Error"), std::string::npos) << game_.process().Err();

  game_.process().Signal(SIGTERM);
  EXPECT_EQ(game_.process().Wait(15s), 0) << "SIGTERM did not end the game:\n" << game_.process().Err();
  const e2e::ProgramRun saved =
      e2e::RunFruitSpin({"--headless", "--data-dir", dir_ + "/data", "--script", "-"}, "state\n");
  EXPECT_NE(saved.out.find("\"coins\":50"), std::string::npos) << saved.out;
}

INSTANTIATE_TEST_SUITE_P(Window, WindowResizeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithOpenbox")
                                             : std::string("WithoutWindowManager");
                         });

}  // namespace
