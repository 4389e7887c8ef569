// Captions from the two shared faces: switching sizes and outlines back and forth draws exactly
// what a freshly opened face draws, and a fitted caption shrinks to its width.
#include "platform/ui/text_raster.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool operator==(const Pixels&) const = default;
};

Pixels Draw(const std::string& text, const TextStyle& style) {
  TextRaster raster = RasteriseText(text, style);
  Pixels p;
  if (!raster.surface) return p;
  SDL_Surface* s = raster.surface;
  p.width = s->w;
  p.height = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    p.rgba.insert(p.rgba.end(), row, row + static_cast<ptrdiff_t>(s->w) * 4);
  }
  SDL_FreeSurface(s);
  return p;
}

TextStyle Style(int size, bool outline) {
  TextStyle style;
  style.pixelSize = size;
  style.outline = outline;
  return style;
}

class TextRasterTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseTextFonts(); }
};

TEST_F(TextRasterTest, SwitchingSizesDrawsWhatAFreshFaceDraws) {
  const std::string text = "LEVEL 12\nWAVE";
  struct Case {
    int size;
    bool outline;
  };
  const Case cases[] = {{30, true}, {72, true}, {18, false}, {30, false}, {120, true}, {31, true}};
  std::vector<Pixels> fresh;
  for (const Case& c : cases) {
    CloseTextFonts();  // each drawn by a face opened for it alone
    fresh.push_back(Draw(text, Style(c.size, c.outline)));
    ASSERT_GT(fresh.back().width, 0) << "size " << c.size;
  }
  CloseTextFonts();
  // The same captions in turn, twice over, from the faces kept between them.
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE("size " + std::to_string(cases[i].size) + (cases[i].outline ? " outlined" : " plain"));
      EXPECT_TRUE(Draw(text, Style(cases[i].size, cases[i].outline)) == fresh[i]);
    }
  EXPECT_GT(fresh[1].height, fresh[0].height) << "a larger size draws larger";
}

TEST_F(TextRasterTest, AFittedCaptionShrinksToItsWidthAndTheNextIsUnaffected) {
  TextStyle fitted = Style(80, true);
  fitted.fitWidth = 200;
  const Pixels narrow = Draw("A LONG CAPTION", fitted);
  EXPECT_GT(narrow.width, 0);
  EXPECT_LE(narrow.width, 200);
  const Pixels after = Draw("A LONG CAPTION", Style(80, true));
  CloseTextFonts();
  EXPECT_TRUE(after == Draw("A LONG CAPTION", Style(80, true))) << "the face is back at the asked size";
  EXPECT_GT(after.width, 200);
}

}  // namespace
