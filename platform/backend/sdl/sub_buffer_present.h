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
  // Copies `places` (renderer pixels, top-left origin) of a back buffer `targetHeight` pixels
  // high. False when the X server refused a copy (the window changed size under it): the error
  // is logged, never fatal.
  virtual bool Present(const std::vector<SDL_Rect>& places, int targetHeight) = 0;
  // A whole buffer swap (SDL_RenderPresent), under the same non-fatal X error handling. Only a
  // swap makes the driver take the window's new size for its back buffer.
  virtual bool Swap() = 0;
  // The window's size as the X server has it now, which is what the driver sizes its back buffer
  // by. SDL's own record can differ: a full-screen request no window manager carried out leaves
  // the window as it was while SDL counts the display's size.
  virtual bool ServerSize(int* w, int* h) = 0;
  // Asks the server to make the window this size at this place.
  virtual void MoveResize(int x, int y, int w, int h) = 0;
};
