// End to end: a player's way through the start menu, a won level and a bonus level's spin screen,
// driven by the automation script, with a screenshot of each screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  double lumaSpread = 0;  // standard deviation of brightness, 0..255: a flat frame is near 0
  double warmShare = 0;   // share of pixels that are clearly orange or gold (buttons, ribbons, coins)
};

Picture Inspect(const std::string& png) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  p.width = s->w;
  p.height = s->h;
  double sum = 0, sumSq = 0;
  int n = 0, warm = 0;
  auto* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; y += 3)
    for (int x = 0; x < s->w; x += 3) {
      const uint8_t* c = px + y * s->pitch + x * 4;
      const double luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
      sum += luma;
      sumSq += luma * luma;
      if (c[0] > 200 && c[1] > 90 && c[2] < 110) ++warm;
      ++n;
    }
  SDL_FreeSurface(s);
  const double mean = sum / n;
  p.lumaSpread = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
  p.warmShare = static_cast<double>(warm) / n;
  return p;
}

// Runs the script on a fresh install; the queries' answers in order, or nullopt when it failed.
std::optional<std::vector<std::string>> RunScript(const std::string& name, const std::string& lines) {
  const fs::path data = e2e::FreshData(name);
  auto answers = e2e::RunScriptAnswers(data, name, lines);
  fs::remove_all(data);
  return answers;
}

std::string Shot(const std::string& name) { return e2e::FreshShot(name); }

void ExpectFinished(const std::string& shot) {
  SCOPED_TRACE(shot);
  ASSERT_TRUE(fs::exists(shot));
  const Picture p = Inspect(shot);
  EXPECT_GT(p.width, 0);
  EXPECT_GT(p.height, p.width) << "portrait";
  EXPECT_GT(p.lumaSpread, 25.0) << "the frame looks flat";
  EXPECT_GT(p.warmShare, 0.02) << "no buttons, ribbons or coins drawn";
}
}  // namespace

TEST(ScreensEndToEnd, StartMenuWinMenuAndSpinScreenLookFinished) {
  const std::string startShot = Shot("screens_start");
  const std::string winShot = Shot("screens_win");
  const std::string spinShot = Shot("screens_spin");
  std::ostringstream s;
  s << "seed 11\n"
    << "date 2026-05-02\n"
    << "wait-for buttonClaim 20\n"
    << "tap buttonClaim\n"
    << "wait-for Play 10\n"
    << "wait 1\n"
    << "screenshot " << startShot << "\n"
    << "tap Play\n"
    << "autoplay on\n"
    << "wait-for winMenu 240\n"
    << "autoplay off\n"
    << "wait 1\n"
    << "screenshot " << winShot << "\n"
    << "text levelWin\n"
    // Level 5 completes into the bonus stage and the spin screen.
    << "set-pref level int 5\n"
    << "tap buttonNextLevel\n"
    << "autoplay on\n"
    << "wait-for spinUI 300\n"
    << "autoplay off\n"
    << "wait 1\n"
    << "screenshot " << spinShot << "\n"
    << "tap buttonSpin\n"
    << "wait 10\n"
    << "visible buttonSpin\n"
    << "quit\n";
  const auto queries = RunScript("screens", s.str());
  ASSERT_TRUE(queries.has_value()) << "the script failed";
  ASSERT_EQ(queries->size(), 2u);
  EXPECT_EQ((*queries)[0], "\"LEVEL 1\"") << "the win menu names the level just completed";
  EXPECT_EQ((*queries)[1], "false") << "the free spin button is gone once the wheel stops";
  for (const auto& shot : {startShot, winShot, spinShot}) ExpectFinished(shot);
}

TEST(ScreensEndToEnd, WatchedCoinVideoPaysSeventyFiveCoins) {
  const std::string panelShot = Shot("screens_coin_video");
  std::ostringstream s;
  s << "seed 5\n"
    << "date 2026-05-02\n"
    << "ads fill\n"
    << "wait-for buttonClaim 20\n"
    << "tap buttonClaim\n"
    << "wait-for Play 10\n"
    << "wait 5\n"
    << "text coin\n"
    << "tap btnAdsCoin\n"
    << "wait 1\n"
    << "ads complete\n"
    << "wait 1.5\n"
    << "screenshot " << panelShot << "\n"
    << "visible coinAdsPanel\n"
    << "wait 5\n"
    << "text coin\n"
    << "visible coinAdsPanel\n"
    << "quit\n";
  const auto queries = RunScript("screens_coin_video", s.str());
  ASSERT_TRUE(queries.has_value()) << "the script failed";
  ASSERT_EQ(queries->size(), 4u);
  const int before = std::stoi((*queries)[0].substr(1));
  const int after = std::stoi((*queries)[2].substr(1));
  EXPECT_EQ((*queries)[1], "true") << "the panel shows the coins won";
  EXPECT_EQ(after - before, 75);
  EXPECT_EQ((*queries)[3], "false") << "the panel closes after its hold";
  ExpectFinished(panelShot);
}

// A bonus level that completes on the third level of the run: leaving the wheel must reach the
// rate panel in front of everything, and closing it the win menu.
TEST(ScreensEndToEnd, LeavingTheWheelOnTheRateTurnReachesTheRatePanelThenTheWinMenu) {
  const fs::path data = e2e::FreshData("screens_rate");
  const std::string install =
      "seed 7\ndate 2026-05-02\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\nquit\n";
  ASSERT_TRUE(e2e::RunScriptAnswers(data, "screens_rate_install", install).has_value());
  const std::string rateShot = Shot("screens_rate");
  std::ostringstream s;
  // Launched at level 3, so the reference level is 3; level 5 then completes into the wheel with
  // the stored level at 6, three levels on. Generous lives keep the bot from losing a stage.
  s << "seed 7\ndate 2026-05-02\nset-pref level int 3\nwait-for Play 20\nset-pref level int 5\n";
  for (int stage = 0; stage < 5; ++stage) s << "set-pref life" << stage << " int 60\n";
  s << "tap Play\nautoplay on\nwait-for spinUI 300\nautoplay off\nwait 1\n"
    << "tap buttonSpin\nwait 8\ntap buttonNext\nwait 1\n"
    << "screenshot " << rateShot << "\n"
    << "visible ratePanel\nvisible spinUI\n"
    << "tap buttonCloseRate\nwait 1\n"
    << "visible ratePanel\nvisible winMenu\ntext levelWin\nquit\n";
  const auto queries = e2e::RunScriptAnswers(data, "screens_rate", s.str());
  fs::remove_all(data);
  ASSERT_TRUE(queries.has_value()) << "the script failed";
  ASSERT_EQ(queries->size(), 5u);
  EXPECT_EQ((*queries)[0], "true") << "the rate panel comes up";
  EXPECT_EQ((*queries)[1], "false") << "the wheel is gone, so nothing covers the panel";
  EXPECT_EQ((*queries)[2], "false") << "the close button answered";
  EXPECT_EQ((*queries)[3], "true") << "closing the panel reaches the win menu";
  EXPECT_EQ((*queries)[4], "\"LEVEL 5\"");
  ExpectFinished(rateShot);
}

// The win menu's native strip: a failed load hides it for that menu only, the next win menu asks
// again, and a tap on its icon or its action is a touch on the ad (the page opens, the click is
// counted, the log says what was registered).
TEST(ScreensEndToEnd, TheNativeStripComesBackAfterAFailedLoadAndTakesTaps) {
  const fs::path data = e2e::FreshData("screens_native");
  const std::string stripShot = Shot("screens_native");
  std::ostringstream s;
  s << "seed 3\ndate 2026-03-14\nads nofill\nwait-for buttonClaim 20\ntap buttonClaim\nwait-for Play 10\n"
    << "tap Play\nautoplay on\nwait-for winMenu 240\nautoplay off\nwait 3\nvisible nativeIcon\n"
    << "ads fill\ntap buttonNextLevel\nautoplay on\nwait-for winMenu 240\nautoplay off\nwait 3\n"
    << "visible nativeIcon\nscreenshot " << stripShot << "\n"
    << "tap nativeIcon\ntap nativeActionFace\nwait 1\nstate\nquit\n";
  const auto answers = e2e::RunScriptAnswers(data, "screens_native", s.str());
  std::ifstream logFile(data / "fruitspin.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  fs::remove_all(data);
  ASSERT_TRUE(answers.has_value()) << "the script failed";
  // `state` answers with an object, which the answers leave out: the clicks are in the log.
  ASSERT_EQ(answers->size(), 2u);
  EXPECT_EQ((*answers)[0], "false") << "no fill: nothing of the strip shows";
  EXPECT_EQ((*answers)[1], "true") << "the next win menu asked again";
  size_t clicks = 0;
  const std::string click = "native ad clicked";
  for (size_t at = log.find(click); at != std::string::npos; at = log.find(click, at + 1)) ++clicks;
  EXPECT_EQ(clicks, 2u);
  EXPECT_NE(log.find("Success to register icon image ad asset"), std::string::npos);
  EXPECT_NE(log.find("Success to register action ad asset"), std::string::npos);
  EXPECT_NE(log.find("device: open https://"), std::string::npos) << "the advertiser's page opened";
  ExpectFinished(stripShot);
}
