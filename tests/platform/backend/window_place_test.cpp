// Where the window opens: fitted to the usable part of small and large displays at 9:16, the
// remembered place when its display is still there (made to fit), and the file that keeps it,
// whatever it holds.
#include "platform/backend/window_place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const DisplayArea kLaptop{{0, 0, 1366, 768}, {0, 27, 1366, 741}};  // a top panel
const DisplayArea kDesk{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};   // a bottom panel
const DisplayArea kRight{{1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}};

bool Inside(const WindowRect& r, const WindowRect& area) {
  return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

TEST(WindowPlaceTest, TheFirstWindowFitsTheUsableAreaAtNineBySixteen) {
  struct Case {
    DisplayArea display;
    int expectedHeight;
  };
  for (const Case& c : {Case{kLaptop, 741 - 32}, Case{kDesk, 960}, Case{kRight, 960},
                        Case{{{0, 0, 320, 240}, {0, 0, 320, 240}}, 208}}) {
    SCOPED_TRACE(c.display.usable.w);
    const WindowRect r = WindowPlaces::Choose({c.display}, std::nullopt, 540, 960);
    EXPECT_EQ(r.h, c.expectedHeight);
    EXPECT_NEAR(r.w, r.h * 9.0 / 16.0, 1.0);
    EXPECT_TRUE(Inside(r, c.display.usable)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  // Narrower than 9:16 of its height: the width decides.
  const DisplayArea tall{{0, 0, 300, 1900}, {0, 0, 300, 1900}};
  const WindowRect r = WindowPlaces::Choose({tall}, std::nullopt, 540, 960);
  EXPECT_EQ(r.w, 300);
  EXPECT_TRUE(Inside(r, tall.usable));
}

TEST(WindowPlaceTest, TheRememberedPlaceIsUsedOnlyWhileItsDisplayIsThere) {
  const WindowPlace onRight{{2000, 100, 600, 1000}, kRight.bounds};
  // Both displays there: the same window.
  EXPECT_EQ(WindowPlaces::Choose({kDesk, kRight}, onRight, 540, 960), onRight.window);
  // The right display gone: fitted on the primary instead of off every screen.
  const WindowRect alone = WindowPlaces::Choose({kDesk}, onRight, 540, 960);
  EXPECT_TRUE(Inside(alone, kDesk.usable));
  EXPECT_EQ(alone.h, 960);
  // A place that no longer fits (the panel grew, the window was bigger): kept inside.
  const WindowPlace tooBig{{-50, 600, 1500, 900}, kLaptop.bounds};
  const WindowRect fitted = WindowPlaces::Choose({kLaptop}, tooBig, 540, 960);
  EXPECT_TRUE(Inside(fitted, kLaptop.usable))
      << fitted.x << "," << fitted.y << " " << fitted.w << "x" << fitted.h;
}

class WindowPlaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("fruitspin_place_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    std::filesystem::create_directories(dir_);
    const std::string path = (dir_ / "window.json").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(WindowPlaceFileTest, SavedPlacesComeBackAndTheFolderIsMade) {
  const std::string path = (dir_ / "state" / "fruitspin" / "window.json").string();
  const WindowPlace place{{10, -20, 450, 800}, {0, 0, 1920, 1080}};
  std::string error;
  ASSERT_TRUE(WindowPlaces::Save(path, place, error)) << error;
  const auto back = WindowPlaces::Load(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->window, place.window);
  EXPECT_EQ(back->display, place.display);
}

TEST_F(WindowPlaceFileTest, AFileTheGameNeverWroteIsIgnored) {
  for (const std::string& text :
       {std::string(""), std::string("not json"), std::string("[1,2]"), std::string("{\"window\":{}}"),
        std::string(R"({"window":{"x":0,"y":0,"w":0,"h":800},"display":{"x":0,"y":0,"w":1920,"h":1080}})"),
        std::string(R"({"window":{"x":0,"y":0,"w":-5,"h":800},"display":{"x":0,"y":0,"w":1920,"h":1080}})"),
        std::string(
            R"({"window":{"x":0,"y":0,"w":400,"h":1e300},"display":{"x":0,"y":0,"w":1920,"h":1080}})"),
        std::string(
            R"({"window":{"x":0,"y":0,"w":400,"h":99999999999},"display":{"x":0,"y":0,"w":1,"h":1}})"),
        std::string(
            R"({"window":{"x":"0","y":0,"w":400,"h":700},"display":{"x":0,"y":0,"w":1920,"h":1080}})"),
        std::string(4097, ' ')}) {
    SCOPED_TRACE(text.substr(0, 80));
    std::string why;
    EXPECT_FALSE(WindowPlaces::Load(Write(text), &why).has_value());
    EXPECT_FALSE(why.empty());
  }
  EXPECT_FALSE(WindowPlaces::Load((dir_ / "missing.json").string()).has_value());
}

TEST(WindowPlaceTest, TheFileLivesUnderAnAbsoluteStateHomeOnly) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const std::string keep = savedState ? savedState : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_STATE_HOME", "/var/state", 1);
  EXPECT_EQ(WindowPlaces::DefaultFile(), "/var/state/fruitspin/window.json");
  ::setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(WindowPlaces::DefaultFile(), "/home/player/.local/state/fruitspin/window.json");
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(WindowPlaces::DefaultFile(), "/home/player/.local/state/fruitspin/window.json");
  savedState ? ::setenv("XDG_STATE_HOME", keep.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  savedHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
