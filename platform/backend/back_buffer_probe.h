// Whether a window's back buffer still holds the last presented picture when the next frame
// starts. A driver may hand out another buffer after each present (double or triple buffering,
// page flips) or keep the one it has (a CPU rasteriser that copies it out to the display); GL
// leaves it undefined, so it is tried: a distinct mark is presented three times, each read back
// before the next is drawn. Only a buffer that showed every mark again is taken as kept.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

struct SDL_Renderer;

struct BackBufferProbe {
  // Draws the mark (0xRRGGBB) into the back buffer and presents it.
  std::function<void(uint32_t mark)> markAndPresent;
  // Reads the mark's place from the back buffer as it is now (nothing when it cannot be read).
  std::function<std::optional<uint32_t>()> readMark;
};

bool BackBufferKeepsPicture(const BackBufferProbe& probe);

// The probe on a renderer drawing to a window: one pixel at the top left corner, over the
// background the window shows before its first frame anyway. Presents without waiting for the
// display while it runs.
bool BackBufferKeepsPicture(SDL_Renderer* sdl, uint32_t background);
