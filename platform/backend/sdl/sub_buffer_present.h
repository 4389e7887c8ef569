// Presents a window by copying only the places that changed from the back buffer to the display
// (GLX's MESA_copy_sub_buffer), where the GL driver rasterises on the CPU. Such a driver copies
// the whole window-sized back buffer out on every swap, even when a frame repainted a mascot's
// corner; a copy leaves the back buffer as it was, so the next frame repaints over the last one.
// Kept apart from the window back end: X11's headers name things the engine names too.
#pragma once
#include <memory>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Window;

class SubBufferPresent {
 public:
  // Null unless the window is on X11, the renderer draws with OpenGL through a CPU rasteriser
  // (llvmpipe, softpipe, swrast) and the driver offers the copy.
  static std::unique_ptr<SubBufferPresent> For(SDL_Window* window, SDL_Renderer* renderer);
  virtual ~SubBufferPresent() = default;
  // Copies `places` (renderer pixels, top-left origin) of a target `targetHeight` pixels high.
  virtual void Present(const std::vector<SDL_Rect>& places, int targetHeight) = 0;
};
