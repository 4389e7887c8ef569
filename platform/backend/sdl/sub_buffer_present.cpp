// The copy of changed places through MESA_copy_sub_buffer, looked up at run time: the game links
// no GL or X11 library of its own.
#include "platform/backend/sdl/sub_buffer_present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>
#include <string>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

bool IsCpuRasteriser(const char* renderer) {
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

class GlxSubBufferPresent final : public SubBufferPresent {
 public:
  using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
  GlxSubBufferPresent(SDL_Renderer* renderer, Display* display, ::Window window, CopySubBuffer copy)
      : renderer_(renderer), display_(display), window_(window), copy_(copy) {}

  void Present(const std::vector<SDL_Rect>& places, int targetHeight) override {
    SDL_RenderFlush(renderer_);  // the renderer's queued draws reach GL before the copy
    // GL counts rows from the bottom. The copy flushes GL itself.
    for (const SDL_Rect& r : places)
      if (r.w > 0 && r.h > 0) copy_(display_, window_, r.x, targetHeight - r.y - r.h, r.w, r.h);
  }

 private:
  SDL_Renderer* renderer_;
  Display* display_;
  ::Window window_;
  CopySubBuffer copy_;
};
#endif

}  // namespace

std::unique_ptr<SubBufferPresent> SubBufferPresent::For(SDL_Window* window, SDL_Renderer* renderer) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_RendererInfo info{};
  if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl")
    return nullptr;  // GLX's renderer only (OpenGL ES goes through EGL)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  // The renderer's context is current once it has been made.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString || !SDL_GL_GetCurrentContext() ||
      !IsCpuRasteriser(reinterpret_cast<const char*>(getString(kGlRenderer))))
    return nullptr;
  using QueryExtensions = const char* (*)(Display*, int);
  auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto copy =
      reinterpret_cast<GlxSubBufferPresent::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  const char* extensions = query ? query(wm.info.x11.display, DefaultScreen(wm.info.x11.display)) : nullptr;
  if (!copy || !extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return nullptr;
  return std::make_unique<GlxSubBufferPresent>(renderer, wm.info.x11.display, wm.info.x11.window, copy);
#else
  (void)window;
  (void)renderer;
  return nullptr;
#endif
}
