// Weapon art from one table: each weapon's silhouette (blade or flights, hilt or barrel) and
// colours, written as SVG. Every part is drawn twice, first as a pale halo, so the weapons read on
// the shop's navy tiles as well as on the play field.
#include "scenes/wepon_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>

namespace WeponArt {
namespace {

// Weapons whose index ends in 3, 6 or 9 are darts: fifteen of the fifty. No two rows share a
// silhouette (kind, shape and hilt); the colours are bright enough for a dark tile.
constexpr std::array<Look, kCount> kLooks = {{
    {false, 0, 0, 0xdfe6ee, 0xc98b5a, 0xffd23f},  // 0
    {false, 1, 1, 0xffa040, 0x3ecf6a, 0xe0e6ee},  // 1
    {false, 2, 2, 0xff5a6a, 0x2ad1c3, 0x4fe3ff},  // 2
    {true, 0, 0, 0x4ee08a, 0xff4d4d, 0xe0e6ee},   // 3
    {false, 3, 3, 0xbff4ff, 0xf2f2f2, 0xff6fb5},  // 4
    {false, 4, 4, 0x4fc3ff, 0x4d8dff, 0xb6f03c},  // 5
    {true, 1, 0, 0xc6ef4a, 0xa46bff, 0xff6fb5},   // 6
    {false, 5, 0, 0x8ff0d0, 0xff8a2a, 0xff9a3c},  // 7
    {false, 6, 1, 0xff9ecf, 0xffc83a, 0xffd23f},  // 8
    {true, 2, 0, 0xffd54f, 0xff5fa8, 0xff9a3c},   // 9
    {false, 7, 2, 0xffd54f, 0xff4d4d, 0xe0e6ee},  // 10
    {false, 8, 3, 0xc6ef4a, 0xa46bff, 0x4fe3ff},  // 11
    {false, 9, 4, 0x4ee08a, 0xff5fa8, 0xff6fb5},  // 12
    {true, 3, 0, 0xff9ecf, 0xc98b5a, 0xe0e6ee},   // 13
    {false, 0, 1, 0xff9f6b, 0xff4d4d, 0xff9a3c},  // 14
    {false, 1, 2, 0xc89bff, 0xa46bff, 0xffd23f},  // 15
    {true, 4, 0, 0x8ff0d0, 0x3ecf6a, 0xff6fb5},   // 16
    {false, 2, 3, 0xdfe6ee, 0xff5fa8, 0xe0e6ee},  // 17
    {false, 3, 4, 0xffa040, 0xc98b5a, 0x4fe3ff},  // 18
    {true, 0, 1, 0x4fc3ff, 0x2ad1c3, 0xff9a3c},   // 19
    {false, 4, 0, 0xff5a6a, 0x3ecf6a, 0xff6fb5},  // 20
    {false, 5, 1, 0xbff4ff, 0x2ad1c3, 0xb6f03c},  // 21
    {false, 6, 2, 0x4fc3ff, 0xf2f2f2, 0xff9a3c},  // 22
    {true, 1, 1, 0xbff4ff, 0xf2f2f2, 0xe0e6ee},   // 23
    {false, 7, 3, 0x8ff0d0, 0x4d8dff, 0xffd23f},  // 24
    {false, 8, 4, 0xff9ecf, 0xff8a2a, 0xe0e6ee},  // 25
    {true, 2, 1, 0xff5a6a, 0x4d8dff, 0xff6fb5},   // 26
    {false, 9, 0, 0xffd54f, 0xffc83a, 0x4fe3ff},  // 27
    {false, 0, 2, 0xc6ef4a, 0x4d8dff, 0xb6f03c},  // 28
    {true, 3, 1, 0xffa040, 0xff8a2a, 0xff9a3c},   // 29
    {false, 1, 3, 0x4ee08a, 0xff8a2a, 0xff9a3c},  // 30
    {false, 2, 4, 0xff9f6b, 0xffc83a, 0xffd23f},  // 31
    {false, 3, 0, 0xc89bff, 0xff4d4d, 0xe0e6ee},  // 32
    {true, 4, 1, 0xdfe6ee, 0xffc83a, 0xe0e6ee},   // 33
    {false, 4, 1, 0xdfe6ee, 0xa46bff, 0x4fe3ff},  // 34
    {false, 5, 2, 0xffa040, 0xff5fa8, 0xff6fb5},  // 35
    {true, 0, 2, 0xc89bff, 0xffc83a, 0xff6fb5},   // 36
    {false, 6, 3, 0xff5a6a, 0xc98b5a, 0xb6f03c},  // 37
    {false, 7, 4, 0xbff4ff, 0x3ecf6a, 0xff9a3c},  // 38
    {true, 1, 2, 0xff9f6b, 0xa46bff, 0xff9a3c},   // 39
    {false, 8, 0, 0x4fc3ff, 0x2ad1c3, 0xffd23f},  // 40
    {false, 9, 1, 0x8ff0d0, 0xf2f2f2, 0xe0e6ee},  // 41
    {false, 0, 3, 0xff9ecf, 0x3ecf6a, 0xff6fb5},  // 42
    {true, 2, 2, 0x4ee08a, 0xff5fa8, 0xe0e6ee},   // 43
    {false, 1, 4, 0xffd54f, 0x2ad1c3, 0xb6f03c},  // 44
    {false, 2, 0, 0xc6ef4a, 0xf2f2f2, 0xff9a3c},  // 45
    {true, 3, 2, 0xc6ef4a, 0xc98b5a, 0xff6fb5},   // 46
    {false, 3, 1, 0x4ee08a, 0x4d8dff, 0xffd23f},  // 47
    {false, 4, 2, 0xff9f6b, 0xff8a2a, 0xe0e6ee},  // 48
    {true, 4, 2, 0xffd54f, 0x3ecf6a, 0xff9a3c},   // 49
}};

std::string Hex(unsigned rgb) {
  char b[8];
  std::snprintf(b, sizeof b, "#%06x", rgb & 0xffffffu);
  return b;
}
// A darker shade for outlines and shading.
unsigned Darker(unsigned rgb, unsigned percent = 45) {
  unsigned r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  return ((r * percent / 100) << 16) | ((g * percent / 100) << 8) | (b * percent / 100);
}
std::string Gradient(const char* id, unsigned rgb) {
  return std::string("<linearGradient id=\"") + id +
         "\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\"><stop offset=\"0%\" stop-color=\"" +
         Hex(Darker(rgb, 70)) +
         "\"/><stop offset=\"35%\" stop-color=\"#ffffff\"/><stop offset=\"60%\" stop-color=\"" + Hex(rgb) +
         "\"/><stop offset=\"100%\" stop-color=\"" + Hex(Darker(rgb, 65)) + "\"/></linearGradient>";
}

// How one part is painted: the real look, or the halo drawn under it.
struct Paint {
  bool halo = false;
  std::string Fill(const std::string& fill) const { return halo ? "#f4f8ff" : fill; }
  std::string Stroke(const std::string& stroke) const { return halo ? "#f4f8ff" : stroke; }
  int Width(int width) const { return halo ? width + 8 : width; }
};
std::string Shape(const Paint& p, const std::string& tag, const std::string& geometry,
                  const std::string& fill, const std::string& stroke, int width) {
  return "<" + tag + " " + geometry + " fill=\"" + p.Fill(fill) + "\" stroke=\"" + p.Stroke(stroke) +
         "\" stroke-width=\"" + std::to_string(p.Width(width)) + "\" stroke-linejoin=\"round\"/>";
}
std::string Path(const Paint& p, const std::string& d, const std::string& fill, const std::string& stroke,
                 int width) {
  return Shape(p, "path", "d=\"" + d + "\"", fill, stroke, width);
}

// Knife blades in a 90 x 300 box, tip at the top; the guard sits at y 186.
constexpr std::array<const char*, 10> kKnifeBlades = {
    "M44 4 C 66 40 72 120 70 186 L 22 186 L 22 44 Z",       // chef
    "M45 2 L 66 64 L 62 186 L 28 186 L 24 64 Z",            // dagger
    "M14 30 C 14 14 26 8 40 8 L 80 8 L 80 186 L 18 186 Z",  // cleaver
    "M44 4 C 66 40 72 120 70 186 L 22 186 L 22 170 L 12 160 L 22 150 L 12 140 L 22 130 "
    "L 12 120 L 22 110 L 12 100 L 22 90 L 22 44 Z",                // serrated
    "M74 4 C 34 34 14 100 22 186 L 62 186 C 56 120 62 60 74 4 Z",  // scimitar
    "M45 2 C 60 22 36 42 56 62 C 74 82 42 102 60 122 C 76 142 50 162 62 186 L 28 186 "
    "C 40 162 14 142 30 122 C 48 102 16 82 34 62 C 54 42 30 22 45 2 Z",   // kris
    "M22 186 L 22 12 L 52 12 L 70 44 L 70 186 Z",                         // tanto
    "M45 2 C 84 56 80 140 58 186 L 32 186 C 10 140 6 56 45 2 Z",          // leaf
    "M45 0 L 54 186 L 36 186 Z",                                          // stiletto
    "M22 186 L 22 84 C 22 32 52 4 84 20 C 58 26 46 52 50 92 L 54 186 Z",  // hook
};

// A dart's tip and its torpedo barrel, shared by the drawing and the hit areas.
constexpr const char* kDartTip = "M50 2 L 56 42 L 44 42 Z";
constexpr const char* kTorpedoBarrel = "M50 38 C 72 50 72 90 56 104 L 44 104 C 28 90 28 50 50 38 Z";

// The points of an SVG path of absolute M, L, C and Z commands, each curve sampled at quarter
// steps: what the hit areas are hulled from, so they follow the drawing.
std::vector<ArtPoint> PathPoints(const char* d) {
  std::vector<ArtPoint> points;
  std::istringstream in(d);
  char command = 'M';
  ArtPoint at{0, 0};
  for (;;) {
    in >> std::ws;
    if (in.eof()) break;
    const int next = in.peek();
    if (std::isalpha(next)) {
      command = static_cast<char>(in.get());
      if (command == 'Z') continue;
    }
    if (command == 'C') {
      ArtPoint c1, c2, end;
      if (!(in >> c1.x >> c1.y >> c2.x >> c2.y >> end.x >> end.y)) break;
      for (float t : {0.25f, 0.5f, 0.75f}) {
        const float u = 1 - t;
        points.push_back(
            {u * u * u * at.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
             u * u * u * at.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y});
      }
      at = end;
    } else if (command == 'M' || command == 'L') {
      if (!(in >> at.x >> at.y)) break;
    } else {
      break;  // a command the weapon table does not use
    }
    points.push_back(at);
  }
  return points;
}

float Turn(ArtPoint o, ArtPoint a, ArtPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points` with at most 8 corners (the physics' limit): the corners that add
// least area go first, so the outline only shrinks inside the drawing.
std::vector<ArtPoint> HullOf(std::vector<ArtPoint> points) {
  std::sort(points.begin(), points.end(),
            [](ArtPoint a, ArtPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<ArtPoint> hull(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  constexpr size_t kMostCorners = 8;
  while (hull.size() > kMostCorners) {
    size_t least = 0;
    float leastArea = std::numeric_limits<float>::max();
    for (size_t i = 0; i < hull.size(); ++i) {
      const ArtPoint prev = hull[(i + hull.size() - 1) % hull.size()], next = hull[(i + 1) % hull.size()];
      const float area = std::fabs(Turn(prev, hull[i], next));
      if (area < leastArea) {
        leastArea = area;
        least = i;
      }
    }
    hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(least));
  }
  return hull;
}

std::string Knife(const Look& k) {
  const std::string edge = Hex(Darker(k.blade)), handleEdge = Hex(Darker(k.handle));
  const std::string accent = Hex(k.accent), accentEdge = Hex(Darker(k.accent));
  const std::string& blade = kKnifeBlades[static_cast<size_t>(k.shape) % kKnifeBlades.size()];
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"300\" viewBox=\"0 0 90 300\"><defs>" +
      Gradient("b", k.blade) + Gradient("h", k.handle) + "</defs>";
  auto parts = [&](const Paint& p) {
    std::string out = Path(p, blade, "url(#b)", edge, 4);
    switch (k.hilt % 5) {
      case 0:  // bar guard, riveted grip, round pommel
        out +=
            Shape(p, "rect", "x=\"10\" y=\"182\" width=\"70\" height=\"18\" rx=\"7\"", accent, accentEdge, 4);
        out += Shape(p, "rect", "x=\"29\" y=\"198\" width=\"32\" height=\"86\" rx=\"12\"", "url(#h)",
                     handleEdge, 4);
        out += Shape(p, "circle", "cx=\"45\" cy=\"288\" r=\"9\"", accent, handleEdge, 3);
        break;
      case 1:  // disc guard, long wrapped grip, square cap
        out += Shape(p, "ellipse", "cx=\"45\" cy=\"192\" rx=\"30\" ry=\"9\"", accent, accentEdge, 4);
        out += Shape(p, "rect", "x=\"32\" y=\"200\" width=\"26\" height=\"90\" rx=\"6\"", "url(#h)",
                     handleEdge, 4);
        out +=
            Shape(p, "rect", "x=\"29\" y=\"284\" width=\"32\" height=\"12\" rx=\"3\"", accent, accentEdge, 3);
        break;
      case 2:  // crescent guard, slim grip, ring pommel
        out +=
            Path(p, "M6 176 C 20 196 70 196 84 176 L 78 196 C 62 206 28 206 12 196 Z", accent, accentEdge, 4);
        out += Shape(p, "rect", "x=\"35\" y=\"202\" width=\"20\" height=\"72\" rx=\"8\"", "url(#h)",
                     handleEdge, 4);
        out += Shape(p, "circle", "cx=\"45\" cy=\"284\" r=\"11\"", "none", accent, 6);
        break;
      case 3:  // wide cross guard with balls, grooved grip, spike pommel
        out +=
            Shape(p, "rect", "x=\"6\" y=\"184\" width=\"78\" height=\"12\" rx=\"5\"", accent, accentEdge, 4);
        out += Shape(p, "circle", "cx=\"8\" cy=\"190\" r=\"8\"", accent, accentEdge, 3);
        out += Shape(p, "circle", "cx=\"82\" cy=\"190\" r=\"8\"", accent, accentEdge, 3);
        out += Shape(p, "rect", "x=\"31\" y=\"196\" width=\"28\" height=\"78\" rx=\"10\"", "url(#h)",
                     handleEdge, 4);
        out += Path(p, "M32 274 L 58 274 L 45 298 Z", accent, accentEdge, 3);
        break;
      default:  // no guard, fat wooden-style grip with two rivets
        out +=
            Shape(p, "rect", "x=\"24\" y=\"184\" width=\"42\" height=\"10\" rx=\"4\"", accent, accentEdge, 3);
        out += Shape(p, "rect", "x=\"22\" y=\"192\" width=\"46\" height=\"100\" rx=\"20\"", "url(#h)",
                     handleEdge, 4);
        break;
    }
    return out;
  };
  s += "<g opacity=\"0.85\">" + parts(Paint{.halo = true}) + "</g>" + parts(Paint{});
  // The blade's shine, and the rivets of the plain grips.
  s += "<path d=\"M34 44 L 34 176\" stroke=\"#ffffff\" stroke-width=\"3\" opacity=\"0.5\"/>";
  if (k.hilt % 5 == 0)
    for (int y : {218, 243, 268})
      s += "<circle cx=\"45\" cy=\"" + std::to_string(y) + "\" r=\"4.5\" fill=\"" + accent + "\"/>";
  if (k.hilt % 5 == 4)
    for (int y : {222, 262}) {
      s += "<circle cx=\"45\" cy=\"" + std::to_string(y) + "\" r=\"5\" fill=\"" + accent + "\"";
      s += " stroke=\"" + accentEdge + "\" stroke-width=\"2\"/>";
    }
  return s + "</svg>";
}

// Dart flights in a 100 x 200 box (the tip at the top, flights at the bottom).
constexpr std::array<const char*, 5> kFlights = {
    "M50 124 L 6 192 L 50 176 L 94 192 Z",                     // arrow
    "M50 120 L 10 150 L 10 196 L 50 182 L 90 196 L 90 150 Z",  // standard
    "M50 196 C 6 170 4 120 30 122 C 42 122 48 132 50 140 C 52 132 58 122 70 122 "
    "C 96 120 94 170 50 196 Z",                                                  // heart
    "M50 118 L 30 198 L 50 186 L 70 198 Z",                                      // slim
    "M50 122 C 90 126 98 170 88 194 L 50 180 L 12 194 C 2 170 10 126 50 122 Z",  // fan
};

std::string Dart(const Look& d) {
  const std::string barrelEdge = Hex(Darker(d.blade)), flight = Hex(d.accent),
                    flightEdge = Hex(Darker(d.accent));
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"200\" viewBox=\"0 0 100 "
      "200\"><defs>" +
      Gradient("b", d.blade) + Gradient("t", 0xdfe6ee) + "</defs>";
  auto parts = [&](const Paint& p) {
    std::string out =
        Path(p, kFlights[static_cast<size_t>(d.shape) % kFlights.size()], flight, flightEdge, 4);
    out += Shape(p, "rect", "x=\"45\" y=\"96\" width=\"10\" height=\"84\" rx=\"4\"", Hex(d.handle),
                 Hex(Darker(d.handle)), 3);
    out += Path(p, kDartTip, "url(#t)", "#455a64", 3);
    switch (d.hilt % 3) {
      case 0:  // straight barrel
        out += Shape(p, "rect", "x=\"36\" y=\"40\" width=\"28\" height=\"62\" rx=\"10\"", "url(#b)",
                     barrelEdge, 4);
        break;
      case 1:  // torpedo barrel
        out += Path(p, kTorpedoBarrel, "url(#b)", barrelEdge, 4);
        break;
      default:  // three wide rings on a thin core
        out += Shape(p, "rect", "x=\"44\" y=\"40\" width=\"12\" height=\"64\" rx=\"4\"", "url(#b)",
                     barrelEdge, 3);
        for (int y : {40, 62, 84})
          out +=
              Shape(p, "rect", "x=\"28\" y=\"" + std::to_string(y) + "\" width=\"44\" height=\"16\" rx=\"7\"",
                    "url(#b)", barrelEdge, 4);
        break;
    }
    return out;
  };
  s += "<g opacity=\"0.85\">" + parts(Paint{.halo = true}) + "</g>" + parts(Paint{});
  if (d.hilt % 3 == 0)
    for (int y : {54, 68, 82})
      s += "<line x1=\"38\" y1=\"" + std::to_string(y) + "\" x2=\"62\" y2=\"" + std::to_string(y) +
           "\" stroke=\"" + barrelEdge + "\" stroke-width=\"3\" opacity=\"0.6\"/>";
  return s + "</svg>";
}

}  // namespace

Look LookOf(int index) {
  if (index < 0 || index >= kCount) index = 0;
  return kLooks[static_cast<size_t>(index)];
}

std::string SpriteName(int index) { return "wepon" + std::to_string(index); }
std::string IconName(int index) { return "wepon_icon" + std::to_string(index); }

std::string Svg(const Look& look) { return look.isDarts ? Dart(look) : Knife(look); }

int Width(const Look& look) { return look.isDarts ? 100 : 90; }
int Height(const Look& look) { return look.isDarts ? 200 : 300; }

std::vector<std::vector<ArtPoint>> HitParts(const Look& look) {
  if (!look.isDarts)
    return {HullOf(PathPoints(kKnifeBlades[static_cast<size_t>(look.shape) % kKnifeBlades.size()]))};
  // The barrels as drawn: a box, the torpedo's path, or the box the three rings fill.
  std::vector<ArtPoint> barrel;
  switch (look.hilt % 3) {
    case 0:
      barrel = {{36, 40}, {64, 40}, {64, 102}, {36, 102}};
      break;
    case 1:
      barrel = PathPoints(kTorpedoBarrel);
      break;
    default:
      barrel = {{28, 40}, {72, 40}, {72, 100}, {28, 100}};
      break;
  }
  return {HullOf(PathPoints(kDartTip)), HullOf(barrel)};
}

}  // namespace WeponArt
