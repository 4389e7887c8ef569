// End to end: the shop as a player reaches it, driven by the automation script, with screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "tests/e2e/in_process_run.h"

namespace {
namespace fs = std::filesystem;

// Distinct colours in a coarse sample of the image: a blank or single-panel frame has few.
int ColourVariety(const std::string& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  // -1 fails the callers' minimum, so an unreadable image counts as a bad frame.
  if (!loaded) return -1;
  // In this format the bytes lie in memory as red, green, blue, alpha on any machine, which the
  // indexing below relies on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::set<uint32_t> colours;
  auto* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; y += 4)
    for (int x = 0; x < s->w; x += 4) {
      // Rows are stepped by pitch, since a row may be padded beyond four bytes per pixel.
      const uint8_t* p = px + y * s->pitch + x * 4;
      // Keeps the top five bits of each channel, so near-identical shades merge: (255, 128, 0)
      // becomes 31, 16, 0 and is stored as 32256.
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  SDL_FreeSurface(s);
  return static_cast<int>(colours.size());
}
}  // namespace

TEST(ShopEndToEnd, PlayerOpensTheShopBuysAWeaponAndItLooksFinished) {
  const fs::path out = fs::path(FRUITSPIN_BINARY_DIR) / "e2e";
  fs::create_directories(out);
  // The process id keeps runs at the same time apart, and a folder left under the same id is
  // cleared, so the game starts as a fresh install.
  const fs::path data = fs::temp_directory_path() / ("fruitspin_shop_e2e_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const fs::path script = out / "shop_script.txt";
  const std::string shopShot = (out / "shop.png").string();
  const std::string boughtShot = (out / "shop_bought.png").string();
  const std::string pageShot = (out / "shop_page1.png").string();
  fs::remove(shopShot);
  fs::remove(boughtShot);
  {
    // The inner block closes the stream, so the whole script is on disk before it is run.
    std::ofstream s(script);
    s << "seed 7\n"
      << "date 2026-05-02\n"
      << "wait-for buttonClaim 20\n"
      << "tap buttonClaim\n"
      << "wait-for buttonShop 10\n"
      << "set-pref coins int 1000\n"
      << "tap buttonShop\n"
      << "wait 1\n"
      << "screenshot " << shopShot << "\n"
      << "tap weponItems2\n"
      << "wait 0.5\n"
      << "screenshot " << boughtShot << "\n"
      << "tap buttonCloseInform\n"
      << "tap btnNextPage\n"
      << "wait 0.5\n"
      << "screenshot " << pageShot << "\n"
      << "text weponItems9\n"
      << "prefs\n"
      << "quit\n";
  }
  // The script's answers come on standard output, one JSON line each.
  std::string answers;
  const int status = e2e::RunScriptInProcess(data.string(), script.string(), answers);
  ASSERT_EQ(status, 0) << answers;
  std::vector<std::string> lines;
  std::istringstream split(answers);
  // Keeps lines that begin like a JSON object or string and drops other output.
  for (std::string line; std::getline(split, line);)
    if (!line.empty() && (line.front() == '{' || line.front() == '"')) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);  // ... the text, the prefs, then quit's answer
  // Answers are counted from the end, because the number of answers before them depends on the
  // commands above.
  EXPECT_EQ(lines[lines.size() - 3], "\"600\"") << "the second page sells at the second tier";
  // With exceptions turned off, bad JSON gives a value that is not an object, which the next check
  // reports.
  const auto prefs = nlohmann::json::parse(lines[lines.size() - 2], nullptr, false);
  ASSERT_TRUE(prefs.is_object()) << lines[lines.size() - 2];
  // The defaults make a missing key fail. Starting from 1000 coins, 700 left means the weapon cost
  // 300.
  EXPECT_EQ(prefs.value("wepon", -1), 2);
  EXPECT_EQ(prefs.value("coins", -1), 700);
  EXPECT_EQ(prefs.value("wepon_status2", std::string()), "owned");
  ASSERT_TRUE(fs::exists(shopShot));
  ASSERT_TRUE(fs::exists(boughtShot));
  ASSERT_TRUE(fs::exists(pageShot));
  EXPECT_GT(ColourVariety(shopShot), 150) << "the shop frame looks empty";
  EXPECT_GT(ColourVariety(boughtShot), 150);
  // The script and the screenshots stay in the output folder for a look afterwards.
  fs::remove_all(data);
}
