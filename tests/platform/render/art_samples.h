// What the sprite and drawing tests share: a small piece of SVG art and a pixel-exact comparison.
#pragma once
#include <SDL2/SDL.h>

#include <cstring>
#include <string>

// A blue 2:1 card with a red disc, which the rasteriser draws the same way every time.
inline const std::string kSampleArt =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='20' height='10' "
    "fill='#3080ff'/>"
    "<circle cx='5' cy='5' r='4' fill='#ff2000'/></svg>";

// Every pixel of two RGBA32 surfaces of the same size is the same.
inline bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}
