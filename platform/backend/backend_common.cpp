// Frame read-back and text shutdown shared by the window and headless back ends.
#include "platform/backend/backend_common.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backend/backend.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/text_raster.h"

void Backend::RedrawWhole() {
  if (Renderer* r = renderer()) r->Invalidate();
}

// Fits the portrait game area into an output, copies finished pixels out, and tears the drawing
// objects down. The read-back takes its size from the renderer's current viewport, so that must
// already be set to the letterbox.
Letterbox LetterboxFor(int w, int h) {
  constexpr double kAspect = 9.0 / 16.0;
  w = std::max(w, 1);
  h = std::max(h, 1);
  int vw = w, vh = h;
  // An output wider than 9:16 keeps its full height and gives up width: 1920 x 1080 gives 607.5,
  // rounded to 608, with x = 656.
  if (static_cast<double>(w) / h > kAspect)
    vw = static_cast<int>(std::lround(h * kAspect));
  else
    vh = static_cast<int>(std::lround(w / kAspect));
  vw = std::clamp(vw, 1, w);
  vh = std::clamp(vh, 1, h);
  return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

SDL_Surface* ReadRendererPixels(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  if (viewport.w <= 0 || viewport.h <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, viewport.w, viewport.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  // With no rectangle SDL reads exactly the viewport, i.e. the letterboxed game area.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
    Log::Error(std::string("Cannot read the frame back (") + SDL_GetError() + ").");
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

void DestroyRenderer(SDL_Renderer*& sdl, std::unique_ptr<Renderer>& renderer) {
  renderer.reset();
  if (!sdl) return;
  // Textures go while their renderer still exists: SDL_DestroyRenderer frees any that are left, so
  // releasing them afterwards would use dead pointers.
  SpriteLibrary::ForgetRenderer(sdl);
  SDL_DestroyRenderer(sdl);
  sdl = nullptr;
  CloseTextFonts();
}
