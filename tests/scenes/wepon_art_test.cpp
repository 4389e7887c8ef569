// The weapon table: fifty silhouettes of their own, darts where play expects them, and art that
// stands out from the shop's navy tile, checked on the rasterised sprites.
#include "scenes/wepon_art.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "platform/render/sprite.h"

namespace {

// The shop tile's face (its gradient's middle), what the icon is read against.
constexpr int kTile[3] = {0x38, 0x3d, 0xa9};

struct Raster {
  int w = 0, h = 0;
  std::vector<unsigned char> mask;  // 1 where the weapon covers more than half the pixel
  double standsOut = 0;             // share of those pixels whose brightness differs clearly from the tile
};

double Luma(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

Raster Rasterise(int index) {
  const WeponArt::Look look = WeponArt::LookOf(index);
  Sprite s = SpriteLibrary::FromSvg("test_wepon", WeponArt::Svg(look), WeponArt::Width(look),
                                    WeponArt::Height(look));
  Raster r;
  if (!s || !s->surface || s->placeholder) return r;
  SDL_Surface* surface = s->surface;
  r.w = surface->w;
  r.h = surface->h;
  r.mask.assign(static_cast<size_t>(r.w * r.h), 0);
  const double tile = Luma(kTile[0], kTile[1], kTile[2]);
  int covered = 0, clear = 0;
  SDL_LockSurface(surface);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
      if (p[3] < 128) continue;
      r.mask[static_cast<size_t>(y * r.w + x)] = 1;
      ++covered;
      const double a = p[3] / 255.0;  // composited over the tile
      const double luma =
          Luma(p[0] * a + kTile[0] * (1 - a), p[1] * a + kTile[1] * (1 - a), p[2] * a + kTile[2] * (1 - a));
      clear += std::abs(luma - tile) >= 60;
    }
  SDL_UnlockSurface(surface);
  r.standsOut = covered ? static_cast<double>(clear) / covered : 0;
  return r;
}

// Intersection over union of two masks of the same size.
double Likeness(const Raster& a, const Raster& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.mask.size(); ++i) {
    both += a.mask[i] & b.mask[i];
    either += a.mask[i] | b.mask[i];
  }
  return either ? static_cast<double>(both) / either : 1.0;
}

}  // namespace

TEST(WeponArt, EveryWeaponHasASilhouetteOfItsOwnAndDartsEndInThreeSixOrNine) {
  std::set<std::tuple<bool, int, int>> silhouettes;
  for (int i = 0; i < WeponArt::kCount; ++i) {
    const WeponArt::Look look = WeponArt::LookOf(i);
    EXPECT_EQ(look.isDarts, i % 10 == 3 || i % 10 == 6 || i % 10 == 9) << i;
    EXPECT_TRUE(silhouettes.insert({look.isDarts, look.shape, look.hilt}).second)
        << "weapon " << i << " repeats a shape";
  }
}

TEST(WeponArt, RasterisedWeaponsDifferInOutlineAndStandOutFromTheShopTile) {
  std::vector<Raster> rasters;
  for (int i = 0; i < WeponArt::kCount; ++i) {
    rasters.push_back(Rasterise(i));
    const Raster& r = rasters.back();
    ASSERT_GT(r.w, 0) << "weapon " << i << " did not rasterise";
    // Most of the weapon, its pale rim included, must not melt into the navy.
    EXPECT_GE(r.standsOut, 0.6) << "weapon " << i << " is hard to see on its tile (" << r.standsOut << ")";
  }
  for (int i = 0; i < WeponArt::kCount; ++i)
    for (int j = i + 1; j < WeponArt::kCount; ++j) {
      if (rasters[i].w != rasters[j].w || rasters[i].h != rasters[j].h) continue;  // a knife and a dart
      EXPECT_LT(Likeness(rasters[i], rasters[j]), 0.97)
          << "weapons " << i << " and " << j << " share an outline";
    }
}
