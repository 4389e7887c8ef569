// The kept back buffer probe: three marks presented, each read back before the next.
#include "platform/backend/back_buffer_probe.h"

#include <SDL2/SDL.h>

#include <array>

bool BackBufferKeepsPicture(const BackBufferProbe& probe) {
  constexpr std::array<uint32_t, 3> kMarks{0x1f6e43, 0x9b2c7a, 0x3a8fd1};
  for (size_t i = 0; i < kMarks.size(); ++i) {
    probe.markAndPresent(kMarks[i]);
    const std::optional<uint32_t> seen = probe.readMark();
    if (!seen || (*seen & 0xffffffu) != kMarks[i]) return false;
  }
  return true;
}

bool BackBufferKeepsPicture(SDL_Renderer* sdl, uint32_t background) {
  if (!sdl) return false;
  SDL_RendererInfo info{};
  const bool vsync = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  if (vsync) SDL_RenderSetVSync(sdl, 0);
  const SDL_Rect corner{0, 0, 1, 1};
  auto colour = [sdl](uint32_t rgb) {
    SDL_SetRenderDrawColor(sdl, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
  };
  bool first = true;
  const BackBufferProbe probe{
      [&](uint32_t mark) {
        if (first) {  // the whole window once, so what the marks leave is the background
          colour(background);
          SDL_RenderClear(sdl);
          first = false;
        }
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        colour(mark);
        SDL_RenderFillRect(sdl, &corner);
        SDL_RenderPresent(sdl);
      },
      [&]() -> std::optional<uint32_t> {
        uint32_t pixel = 0;
        if (SDL_RenderReadPixels(sdl, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return std::nullopt;
        return pixel;
      }};
  const bool kept = BackBufferKeepsPicture(probe);
  // The corner goes back to the background before any frame is drawn.
  colour(background);
  SDL_RenderFillRect(sdl, &corner);
  if (vsync) SDL_RenderSetVSync(sdl, 1);
  return kept;
}
