// The copy of changed places through MESA_copy_sub_buffer, looked up at run time: the game links
// no GL or X11 library of its own.
#include "platform/backend/sdl/sub_buffer_present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

bool IsCpuRasteriser(const char* renderer) {
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

// Xlib's default error handler ends the process with exit(), from inside the call that met the
// error with the display locked: the window's own shutdown then waits on that display for ever.
// While a frame is presented a refused request is counted and logged instead; the calls are
// looked up in the Xlib SDL has already loaded.
class XErrorTrap {
 public:
  using Handler = int (*)(Display*, XErrorEvent*);
  using SetHandler = Handler (*)(Handler);
  using Sync = int (*)(Display*, int);
  using GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                              unsigned*);
  using MoveResizeWindow = int (*)(Display*, ::Window, int, int, unsigned, unsigned);

  XErrorTrap() {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    set_ = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
    sync_ = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
    geometry = reinterpret_cast<GetGeometry>(dlsym(xlib, "XGetGeometry"));
    moveResize = reinterpret_cast<MoveResizeWindow>(dlsym(xlib, "XMoveResizeWindow"));
    dlclose(xlib);  // still loaded by SDL: NOLOAD only took a reference
    if (!set_ || !sync_ || !geometry || !moveResize) set_ = nullptr;
  }
  GetGeometry geometry = nullptr;
  MoveResizeWindow moveResize = nullptr;
  bool usable() const { return set_ != nullptr; }

  // Runs `present`, then waits for the server's answer to it, so its errors arrive while the
  // handler is ours. False when the server refused anything.
  template <typename F>
  bool Run(Display* display, F&& present) {
    if (!set_) {
      present();
      return true;
    }
    errors = 0;
    const Handler previous = set_(&Count);
    present();
    sync_(display, 0);
    set_(previous);
    if (errors.load() == 0) return true;
    Log::Error("The X server refused " + std::to_string(errors.load()) +
               " request(s) of a frame's present (error " + std::to_string(lastCode.load()) + ", request " +
               std::to_string(lastRequest.load()) + "); the next frames are presented whole.");
    return false;
  }

 private:
  static int Count(Display*, XErrorEvent* e) {
    errors.fetch_add(1);
    lastCode = e->error_code;
    lastRequest = e->request_code;
    return 0;
  }
  static inline std::atomic<int> errors{0};
  static inline std::atomic<int> lastCode{0};
  static inline std::atomic<int> lastRequest{0};
  SetHandler set_ = nullptr;
  Sync sync_ = nullptr;
};

class GlxSubBufferPresent final : public SubBufferPresent {
 public:
  using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
  GlxSubBufferPresent(SDL_Renderer* renderer, Display* display, ::Window window, CopySubBuffer copy)
      : renderer_(renderer), display_(display), window_(window), copy_(copy) {}

  bool Present(const std::vector<SDL_Rect>& places, int targetHeight) override {
    SDL_RenderFlush(renderer_);  // the renderer's queued draws reach GL before the copy
    // GL counts rows from the bottom. The copy flushes GL itself.
    return trap_.Run(display_, [&] {
      for (const SDL_Rect& r : places)
        if (r.w > 0 && r.h > 0) copy_(display_, window_, r.x, targetHeight - r.y - r.h, r.w, r.h);
    });
  }

  bool Swap() override {
    return trap_.Run(display_, [&] { SDL_RenderPresent(renderer_); });
  }

  bool ServerSize(int* w, int* h) override {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    bool got = false;
    trap_.Run(display_, [&] {
      got = trap_.geometry(display_, window_, &root, &x, &y, &width, &height, &border, &depth) != 0;
    });
    if (!got) return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
  }

  void MoveResize(int x, int y, int w, int h) override {
    if (w <= 0 || h <= 0) return;
    trap_.Run(display_, [&] {
      trap_.moveResize(display_, window_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    });
  }

 private:
  SDL_Renderer* renderer_;
  Display* display_;
  ::Window window_;
  CopySubBuffer copy_;
  XErrorTrap trap_;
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
  // Without a way to keep a refused copy from ending the game, frames are swapped whole.
  if (!XErrorTrap().usable()) return nullptr;
  return std::make_unique<GlxSubBufferPresent>(renderer, wm.info.x11.display, wm.info.x11.window, copy);
#else
  (void)window;
  (void)renderer;
  return nullptr;
#endif
}
