// End to end: with a long-played record (level 10000, seven-digit high score) the start menu's
// level line stays inside its pill, and the countdown's and spin screen's button captions keep
// clear of their face's rim and of the icon beside them, read from the game's own screenshots,
// in every language the game speaks.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;

// A screenshot read in canvas units (1080 x 1920, origin at the centre, y up).
class Shot {
 public:
  explicit Shot(const std::string& png) {
    if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Shot() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool Loaded() const { return surface_ != nullptr; }

  // Caption glyphs are pure white; faces, pills and the background art never are.
  int InkIn(float left, float bottom, float right, float top) const {
    const float perUnit = static_cast<float>(surface_->w) / 1080.0f;
    auto px = [&](float x) { return static_cast<int>((x + 540.0f) * perUnit); };
    auto py = [&](float y) { return static_cast<int>((960.0f - y) * perUnit); };
    int ink = 0;
    for (int y = std::max(0, py(top)); y < std::min(surface_->h, py(bottom)); ++y)
      for (int x = std::max(0, px(left)); x < std::min(surface_->w, px(right)); ++x) {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        ink += p[0] >= 240 && p[1] >= 240 && p[2] >= 240;
      }
    return ink;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

std::string ShotPath(const std::string& name) { return e2e::FreshShot(name); }

// Runs the game headless on `data` (kept between runs: a later launch); true when the script ran.
bool RunGame(const fs::path& data, const std::string& name, const std::string& lines) {
  const fs::path script = e2e::OutputFolder() / (name + "_script.txt");
  std::ofstream(script) << lines;
  std::string answers;
  return e2e::RunScriptInProcess(data.string(), script.string(), answers) == 0;
}

// A button face (canvas units) whose caption's row must show ink between the rims but none in
// them, nor just right of the icon when there is one.
struct FaceCase {
  const char* button;
  float x, y, width, height;
  float iconRight;  // canvas x of the icon's right edge; NAN for a caption alone
};

}  // namespace

class CaptionsFitEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(CaptionsFitEndToEnd, LongRecordsStayInsideThePillAndTheButtons) {
  const std::string language = GetParam();
  const std::string tag = language == "en" ? "captions" : "captions_" + language;
  const fs::path data = fs::temp_directory_path() / ("fruitspin_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(data);
  ASSERT_TRUE(RunGame(
      data, tag + "_prepare",
      "seed 5\ndate 2026-12-23\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\n"
      "set-pref level int 10000\nset-pref highscore int 9999999\nset-pref coins int 9999999\nquit\n"));
  const std::string menuShot = ShotPath(tag + "_menu"), countdownShot = ShotPath(tag + "_countdown");
  const std::string spinShot = ShotPath(tag + "_spin");
  // Level 10000 loses once, then is won into the bonus stage and its spin screen.
  ASSERT_TRUE(RunGame(
      data, tag,
      "language " + language + "\nseed 5\ndate 2026-12-23\nwait-for Play 20\nwait 1\nscreenshot " + menuShot +
          "\ntap Play\nautoplay miss\nwait-for countDownMenu 120\nwait 4\nscreenshot " + countdownShot +
          "\ntap btnSkip\nwait-for btnContinue 10\nwait 2\ntap btnContinue\nautoplay on\n"
          "wait-for spinUI 300\nautoplay off\nwait 1\ntap buttonSpin\nwait 10\nscreenshot " +
          spinShot + "\nquit\n"));
  fs::remove_all(data);

  {
    SCOPED_TRACE("start menu");
    const Shot menu(menuShot);
    ASSERT_TRUE(menu.Loaded());
    // The pill: 920 x 96 units, its centre 515 above the bottom edge; the line's own rows.
    const float y = -960.0f + 515.0f;
    EXPECT_GT(menu.InkIn(-460, y - 18, 460, y + 18), 200) << "the level line is drawn";
    EXPECT_EQ(menu.InkIn(-540, y - 18, -462, y + 18) + menu.InkIn(462, y - 18, 540, y + 18), 0)
        << "the level line runs out of its pill";
  }

  const Shot countdown(countdownShot), spin(spinShot);
  ASSERT_TRUE(countdown.Loaded());
  ASSERT_TRUE(spin.Loaded());
  struct ShotFace {
    const Shot& shot;
    FaceCase f;
  };
  const ShotFace faces[] = {
      {countdown, {"buttonContinueVideo", 0, -239, 560, 165, -152}},
      {countdown, {"buttonContinueCoins", 0, -419, 560, 165, -70}},
      {countdown, {"btnSkip", 0, -694, 460, 150, NAN}},
      {spin, {"buttonNext", -180, -672, 340, 175, NAN}},
      {spin, {"buttonWatchVideo", 190, -672, 360, 175, 118}},
  };
  for (const auto& [shot, f] : faces) {
    SCOPED_TRACE(f.button);
    const float left = f.x - f.width / 2, right = f.x + f.width / 2, rim = f.width / 12;
    const float low = f.y - 20, high = f.y + 20;
    EXPECT_GT(shot.InkIn(left, low, right, high), 100) << "the caption is drawn";
    EXPECT_EQ(shot.InkIn(right - rim, low, right, high), 0) << "the caption runs into the right rim";
    if (std::isnan(f.iconRight))
      EXPECT_EQ(shot.InkIn(left, low, left + rim, high), 0) << "the caption runs into the left rim";
    else
      EXPECT_EQ(shot.InkIn(f.iconRight, low, f.iconRight + 16, high), 0) << "the caption touches the icon";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsFitEndToEnd,
                         ::testing::Values("en", "es", "pt_BR", "fr", "de", "ru", "tr", "vi", "id"),
                         [](const auto& info) { return std::string(info.param); });
