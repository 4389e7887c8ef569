// The size read from an SVG's header is the size the rasteriser makes: a sprite sized early and
// drawn later keeps its layout; headers that do not say their size in pixels are left to drawing.
#include "platform/render/svg_size.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string Svg(const std::string& attributes) {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + attributes +
         "><rect x='1' y='1' width='8' height='8' fill='#ff0000'/></svg>";
}

// What IMG_LoadSizedSVG_RW, which sprites are drawn with, makes of the same text and box.
bool DrawnSize(const std::string& svg, int width, int height, int& w, int& h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) return false;
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  return true;
}

TEST(SvgSize, MatchesTheRasteriserForEveryFormOfHeaderItReads) {
  const std::string headers[] = {
      "width='64' height='64' viewBox='0 0 64 64'",
      "width=\"640\" height=\"64\"",
      "viewBox='0 0 20 10'",
      "viewBox='-5,-5 90,300'",
      "width='100px' height='37.5px'",
      "width='33.3' viewBox='0 0 10 7'",  // the missing height comes from the viewBox
      "height = '90' width = '7'",
  };
  // Boxes that fit either side, including odd sizes whose scale does not come out even.
  const int boxes[][2] = {{64, 64}, {220, 220}, {240, 160}, {1080, 1920}, {333, 77}, {1, 1}, {377, 671}};
  for (const std::string& header : headers)
    for (const auto& box : boxes) {
      SCOPED_TRACE(header + " in " + std::to_string(box[0]) + "x" + std::to_string(box[1]));
      const std::string svg = Svg(header);
      int drawnW = 0, drawnH = 0, readW = 0, readH = 0;
      ASSERT_TRUE(DrawnSize(svg, box[0], box[1], drawnW, drawnH));
      ASSERT_TRUE(SvgPixelSize(svg, box[0], box[1], readW, readH));
      EXPECT_EQ(readW, drawnW);
      EXPECT_EQ(readH, drawnH);
    }
}

TEST(SvgSize, LeavesToDrawingWhatTheHeaderDoesNotSayInPixels) {
  const char* headers[] = {
      "",                           // only the shapes' bounds would tell
      "width='10cm' height='5cm'",  // other units
      "width='50%' height='50%'",   // relative to nothing here
      "width='10' height='abc' viewBox='0 0 10 10'",
      "width='0' height='10'",
      "viewBox='0 0 10'",  // too few numbers
      "viewBox='0 0 -10 10'",
      "data-width='10' data-height='10'",  // not the attributes themselves
  };
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    int w = -1, h = -1;
    EXPECT_FALSE(SvgPixelSize(Svg(header), 100, 100, w, h));
  }
  int w = 0, h = 0;
  EXPECT_FALSE(SvgPixelSize("<svg width='10' height='10'", 100, 100, w, h)) << "a root element cut short";
  EXPECT_FALSE(SvgPixelSize("<rect width='10' height='10'/>", 100, 100, w, h)) << "no svg element";
  EXPECT_FALSE(SvgPixelSize(Svg("width='10' height='10'"), 0, 100, w, h)) << "no box to fit";
}

}  // namespace
