// Weapon art from a table: palettes and shapes combined per weapon index, written as SVG.
#include "scenes/wepon_art.h"

#include <array>
#include <cstdio>
#include <iterator>

namespace WeponArt {
namespace {

constexpr std::array<unsigned, 10> kBlades = {0xcfd8dc, 0xffd54f, 0x90a4ae, 0xef5350, 0x66bb6a,
                                              0x42a5f5, 0xba68c8, 0x546e7a, 0xf8bbd0, 0xb2ebf2};
constexpr std::array<unsigned, 10> kHandles = {0x8d6e63, 0x37474f, 0xc62828, 0x1565c0, 0x2e7d32,
                                               0x6a1b9a, 0xef6c00, 0x00897b, 0xd81b60, 0xffb300};
constexpr std::array<unsigned, 6> kAccents = {0xffca28, 0xb0bec5, 0xff7043, 0x26c6da, 0x9ccc65, 0xec407a};

// Weapons whose index ends in 3, 6 or 9 are darts: fifteen of the fifty.
bool DartIndex(int i) { return i % 10 == 3 || i % 10 == 6 || i % 10 == 9; }

std::string Hex(unsigned rgb) {
  char b[8];
  std::snprintf(b, sizeof b, "#%06x", rgb & 0xffffffu);
  return b;
}
// A darker shade for outlines.
unsigned Darker(unsigned rgb) {
  unsigned r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  return ((r * 45 / 100) << 16) | ((g * 45 / 100) << 8) | (b * 45 / 100);
}
std::string Gradient(const char* id, unsigned rgb) {
  return std::string("<linearGradient id=\"") + id +
         "\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\"><stop offset=\"0%\" stop-color=\"" + Hex(Darker(rgb)) +
         "\"/><stop offset=\"35%\" stop-color=\"#ffffff\"/><stop offset=\"60%\" stop-color=\"" + Hex(rgb) +
         "\"/><stop offset=\"100%\" stop-color=\"" + Hex(Darker(rgb)) + "\"/></linearGradient>";
}

// Knife blades in a 90 x 300 box, tip at the top; the guard sits at y 185.
constexpr std::array<const char*, 5> kKnifeBlades = {
    "M44 4 C 66 40 72 120 70 186 L 22 186 L 22 44 Z",       // chef
    "M45 2 L 66 64 L 62 186 L 28 186 L 24 64 Z",            // dagger
    "M20 30 C 20 16 30 8 44 8 L 74 8 L 74 186 L 20 186 Z",  // cleaver
    "M44 4 C 66 40 72 120 70 186 L 22 186 L 22 170 L 14 160 L 22 150 L 14 140 L 22 130 "
    "L 14 120 L 22 110 L 14 100 L 22 90 L 22 44 Z",               // serrated
    "M70 4 C 40 30 20 90 24 186 L 66 186 C 62 120 66 60 70 4 Z",  // curved
};
// Dart flights in a 110 x 240 box (the tip at the top, flights at the bottom).
constexpr std::array<const char*, 3> kFlights = {
    "M55 150 L 8 232 L 55 212 L 102 232 Z",
    "M55 146 L 14 196 L 55 236 L 96 196 Z",
    "M55 150 L 24 238 L 55 224 L 86 238 Z",
};

// The blades' outlines as convex hulls of their paths above (the curves sampled), kept in step
// with kKnifeBlades; the serrated blade's teeth reach x 14.
const std::vector<ArtPoint> kBladeHulls[] = {
    {{44, 4}, {57.6f, 38}, {66, 84}, {70, 135}, {70, 186}, {22, 186}, {22, 44}},             // chef
    {{45, 2}, {66, 64}, {62, 186}, {28, 186}, {24, 64}},                                     // dagger
    {{20, 30}, {26.8f, 13.8f}, {44, 8}, {74, 8}, {74, 186}, {20, 186}},                      // cleaver
    {{44, 4}, {57.6f, 38}, {66, 84}, {70, 186}, {22, 186}, {14, 160}, {14, 100}, {22, 44}},  // serrated
    {{70, 4}, {49.6f, 29.9f}, {34.3f, 68.8f}, {25.2f, 120.8f}, {24, 186}, {66, 186}},        // curved
};
static_assert(std::size(kBladeHulls) == std::size(kKnifeBlades));
// A dart's tip and its barrel (a rounded box, its corners cut), as drawn in Dart() below.
const std::vector<ArtPoint> kDartTip = {{55, 2}, {61, 50}, {49, 50}};
const std::vector<ArtPoint> kDartBarrel = {{44, 48},  {66, 48},  {74, 56},  {74, 118},
                                           {66, 126}, {44, 126}, {36, 118}, {36, 56}};

std::string Knife(const Look& k) {
  std::string edge = Hex(Darker(k.blade));
  std::string handle = Hex(k.handle), handleEdge = Hex(Darker(k.handle)), accent = Hex(k.accent);
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"300\" viewBox=\"0 0 90 300\"><defs>" +
      Gradient("b", k.blade) + Gradient("h", k.handle) + "</defs>";
  s += std::string("<path d=\"") + kKnifeBlades[k.shape % kKnifeBlades.size()] +
       "\" fill=\"url(#b)\" stroke=\"" + edge + "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>";
  s += "<path d=\"M34 40 L 34 176\" stroke=\"#ffffff\" stroke-width=\"3\" opacity=\"0.5\"/>";
  s += "<rect x=\"10\" y=\"182\" width=\"70\" height=\"18\" rx=\"7\" fill=\"" + accent + "\" stroke=\"" +
       Hex(Darker(k.accent)) + "\" stroke-width=\"4\"/>";
  s += "<rect x=\"29\" y=\"198\" width=\"32\" height=\"90\" rx=\"12\" fill=\"url(#h)\" stroke=\"" +
       handleEdge + "\" stroke-width=\"4\"/>";
  for (int y : {218, 243, 268})
    s += "<circle cx=\"45\" cy=\"" + std::to_string(y) + "\" r=\"4.5\" fill=\"" + accent + "\"/>";
  s += "<circle cx=\"45\" cy=\"290\" r=\"8\" fill=\"" + accent + "\" stroke=\"" + handleEdge +
       "\" stroke-width=\"3\"/></svg>";
  return s;
}

std::string Dart(const Look& d) {
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"110\" height=\"240\" viewBox=\"0 0 110 "
      "240\"><defs>" +
      Gradient("b", d.blade) + Gradient("t", 0xcfd8dc) + "</defs>";
  s += "<path d=\"" + std::string(kFlights[d.shape % kFlights.size()]) + "\" fill=\"" + Hex(d.accent) +
       "\" stroke=\"" + Hex(Darker(d.accent)) + "\" stroke-width=\"4\" stroke-linejoin=\"round\"/>";
  s += "<rect x=\"49\" y=\"120\" width=\"12\" height=\"100\" rx=\"5\" fill=\"" + Hex(d.handle) +
       "\" stroke=\"" + Hex(Darker(d.handle)) + "\" stroke-width=\"3\"/>";
  s += "<path d=\"M55 2 L 61 50 L 49 50 Z\" fill=\"url(#t)\" stroke=\"#455a64\" stroke-width=\"3\" "
       "stroke-linejoin=\"round\"/>";
  s += "<rect x=\"36\" y=\"48\" width=\"38\" height=\"78\" rx=\"14\" fill=\"url(#b)\" stroke=\"" +
       Hex(Darker(d.blade)) + "\" stroke-width=\"4\"/>";
  for (int y : {62, 76, 90, 104})
    s += "<line x1=\"38\" y1=\"" + std::to_string(y) + "\" x2=\"72\" y2=\"" + std::to_string(y) +
         "\" stroke=\"" + Hex(Darker(d.blade)) + "\" stroke-width=\"3\" opacity=\"0.6\"/>";
  s += "</svg>";
  return s;
}

}  // namespace

Look LookOf(int index) {
  if (index < 0 || index >= kCount) index = 0;
  Look look;
  look.isDarts = DartIndex(index);
  // Each decade of weapons shifts the handle, the guard and the shape against the blade, so no
  // two weapons share a look.
  int decade = index / 10;
  look.shape = look.isDarts ? (index + decade) % 3 : (index + decade) % 5;
  look.blade = kBlades[index % kBlades.size()];
  look.handle = kHandles[(index * 3 + decade * 7) % kHandles.size()];
  look.accent = kAccents[(index + decade) % kAccents.size()];
  return look;
}

std::string SpriteName(int index) { return "wepon" + std::to_string(index); }

std::string Svg(const Look& look) { return look.isDarts ? Dart(look) : Knife(look); }

int Width(const Look& look) { return look.isDarts ? 110 : 90; }
int Height(const Look& look) { return look.isDarts ? 240 : 300; }

std::vector<std::vector<ArtPoint>> HitParts(const Look& look) {
  if (look.isDarts) return {kDartTip, kDartBarrel};
  return {kBladeHulls[look.shape % std::size(kBladeHulls)]};
}

}  // namespace WeponArt
