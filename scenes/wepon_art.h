// The 50 weapons: one table of shapes and colours, turned into SVG when the game scene loads.
#pragma once
#include <string>
#include <vector>

namespace WeponArt {

inline constexpr int kCount = 50;

// What one weapon looks like.
struct Look {
  bool isDarts = false;  // a dart (shorter, thicker, with flights) or a knife
  int shape = 0;         // knife blade 0..9 (chef, dagger, cleaver, serrated, scimitar, kris, tanto,
                         // leaf, stiletto, hook); dart flights 0..4 (arrow, standard, heart, slim, fan)
  int hilt = 0;          // knife hilt 0..4 (bar, disc, crescent, cross, plain); dart barrel 0..2
  unsigned blade = 0;    // 0xRRGGBB of the blade or barrel
  unsigned handle = 0;   // of the handle or shaft
  unsigned accent = 0;   // of the guard or flights
};

// The look of weapon `index` (0..49; others are weapon 0's).
Look LookOf(int index);
// The SpriteLibrary name of weapon `index` in play: "wepon" + index.
std::string SpriteName(int index);
// The SpriteLibrary name of its icon, drawn larger on the menus: "wepon_icon" + index.
std::string IconName(int index);
// The weapon as SVG text.
std::string Svg(const Look& look);
// Sprite size in pixels at 1080 x 1920 in play (a dart is shorter and thicker than a knife).
int Width(const Look& look);
int Height(const Look& look);
// The icon's height in pixels at 1080 x 1920: the new-weapon badge, its largest place on the menus.
inline constexpr int kIconHeight = 380;

// A point of the art in its own pixels: x to the right, y down from the top-left corner.
struct ArtPoint {
  float x, y;
};
// The parts of the drawing that cut, each a convex outline of at most 8 points: a knife's blade
// (not its guard or handle), a dart's tip and barrel (not its shaft or flights).
std::vector<std::vector<ArtPoint>> HitParts(const Look& look);

}  // namespace WeponArt
