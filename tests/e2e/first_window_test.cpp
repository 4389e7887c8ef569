// The first window on a small screen fits what is usable of it at 9:16; its size and place come
// back at the next start from a file of their own under XDG_STATE_HOME (never the player's
// record) and are not used once that display is gone; the window's class names the desktop entry
// and it carries the game's icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/run_program.h"
#include "tests/support/own_x_server.h"
#include "tests/support/windowed_game.h"  // last: it brings X11's headers

namespace {

using namespace std::chrono_literals;
using testing_support::OwnXServer;
using testing_support::WindowedGame;

struct Seen {
  int x = 0, y = 0, w = 0, h = 0;
  std::string wmClass{};
  unsigned long iconLongs = 0;
};

class FirstWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::MakeTempDir("first-window");
    ASSERT_FALSE(dir_.empty());
    const char* state = std::getenv("XDG_STATE_HOME");
    savedState_ = state ? std::optional<std::string>(state) : std::nullopt;
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
  }
  void TearDown() override {
    savedState_ ? setenv("XDG_STATE_HOME", savedState_->c_str(), 1) : unsetenv("XDG_STATE_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts the game (no --window) on a screen of `screen`, sees its window, then moves it to
  // `moveTo` (if any) and quits.
  Seen Run(const std::string& screen, const std::optional<Seen>& moveTo = std::nullopt) {
    Seen seen;
    OwnXServer server(screen);
    if (server.display().empty()) {
      ADD_FAILURE() << "no Xvfb";
      return seen;
    }
    Display* display = XOpenDisplay(server.display().c_str());
    if (!display) {
      ADD_FAILURE() << "cannot open " << server.display();
      return seen;
    }
    const std::string out = dir_ + "/run" + std::to_string(++runs_);
    std::filesystem::create_directories(out);
    WindowedGame game;
    EXPECT_TRUE(game.Start(server.display(), {"--data-dir", dir_ + "/data", "--seed", "2"}, out));
    EXPECT_NE(game.Send("wait-for buttonClaim 60"), "");
    const ::Window window = WindowedGame::Find(display, DefaultRootWindow(display));
    EXPECT_NE(window, 0u) << game.process().Err();
    if (window) {
      XWindowAttributes a{};
      XGetWindowAttributes(display, window, &a);
      ::Window child = 0;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &seen.x, &seen.y, &child);
      seen.w = a.width;
      seen.h = a.height;
      XClassHint hint{};
      if (XGetClassHint(display, window, &hint)) {
        seen.wmClass = hint.res_class ? hint.res_class : "";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
      Atom type = 0;
      int format = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                             XA_CARDINAL, &type, &format, &seen.iconLongs, &after, &data) == Success &&
          data)
        XFree(data);
      if (moveTo) {
        XMoveResizeWindow(display, window, moveTo->x, moveTo->y, moveTo->w, moveTo->h);
        XSync(display, False);
        for (int i = 0; i < 200; ++i) {
          XGetWindowAttributes(display, window, &a);
          if (a.width == moveTo->w && a.height == moveTo->h) break;
          std::this_thread::sleep_for(10ms);
        }
        game.Send("frames 10");
      }
    }
    prefs_ = game.Send("prefs");
    game.Send("quit");
    EXPECT_EQ(game.process().Wait(20s), 0) << game.process().Err();
    XCloseDisplay(display);
    return seen;
  }

  std::string dir_;
  std::optional<std::string> savedState_;
  int runs_ = 0;
  std::string prefs_;
};

TEST_F(FirstWindowTest, FitsTheScreenAndComesBackWhereItWasLeftWhileItsDisplayIsThere) {
  // 1366x768: the 540x960 default would stand off the top and bottom.
  const Seen first = Run("1366x768x24", Seen{120, 40, 400, 700});
  EXPECT_GE(first.y, 0);
  EXPECT_LE(first.y + first.h, 768);
  EXPECT_GE(first.x, 0);
  EXPECT_LE(first.x + first.w, 1366);
  EXPECT_NEAR(static_cast<double>(first.w) / first.h, 9.0 / 16.0, 0.01);
  EXPECT_EQ(first.wmClass, "fruitspin") << "the desktop entry's StartupWMClass";
  EXPECT_GE(first.iconLongs, 2u + 16u * 16u) << "no window icon";
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/state/fruitspin/window.json"));
  std::string lower = prefs_;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(lower.find("window"), std::string::npos) << "the window's place is not the player's: " << prefs_;

  const Seen again = Run("1366x768x24");
  EXPECT_EQ(again.w, 400);
  EXPECT_EQ(again.h, 700);
  EXPECT_EQ(again.x, 120);
  EXPECT_EQ(again.y, 40);

  // Another screen: the remembered display is gone, so the window is fitted afresh.
  const Seen elsewhere = Run("1024x600x24");
  EXPECT_LE(elsewhere.y + elsewhere.h, 600);
  EXPECT_NE(elsewhere.h, 700);
  EXPECT_NEAR(static_cast<double>(elsewhere.w) / elsewhere.h, 9.0 / 16.0, 0.01);
}

}  // namespace
