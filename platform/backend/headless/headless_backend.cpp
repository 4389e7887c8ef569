// The headless back end: no window and no video driver, a manual clock, and an offscreen RGBA
// surface drawn by SDL's software renderer (letterboxed like a window of its size), so frames and
// screenshots work on any machine.
#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <memory>

#include "platform/backend/backend.h"
#include "platform/backend/backend_common.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"

namespace {

std::atomic<bool> termRequested{false};
extern "C" void OnTerminate(int) { termRequested = true; }

class HeadlessBackend final : public Backend {
 public:
  ~HeadlessBackend() override { Close(); }

  bool Open(const EngineConfig& config) override {
    Close();
    const int width = config.width > 0 ? config.width : 540;
    const int height = config.height > 0 ? config.height : 960;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdl_) {
      Log::Error(std::string("Headless back end: cannot create the offscreen renderer (") + SDL_GetError() +
                 ").");
      Close();
      return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_);
    renderer_->pictureFormat =
        SDL_PIXELFORMAT_RGBA32;            // blends round alike in a picture of the surface's kind
    renderer_->targetKeepsPicture = true;  // a surface holds its pixels until drawn over
    // Letterboxed to 9:16 exactly as a window of this size is, so a frame shows what a player
    // would see there.
    const Letterbox box = config.letterbox ? LetterboxFor(width, height) : Letterbox{0, 0, width, height};
    const SDL_Rect viewport{box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(sdl_, &viewport);
    Screen::width = box.w;
    Screen::height = box.h;
    termRequested = false;
    previousTerm_ = std::signal(SIGTERM, OnTerminate);
    return true;
  }

  void Close() override {
    if (sdl_) std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
    DestroyRenderer(sdl_, renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }

  void PollEvents() override {
    if (termRequested.exchange(false)) Application::Quit();
  }
  float NextFrameTime(float manualStep) override { return manualStep; }
  Renderer* renderer() override { return renderer_.get(); }
  void Present() override {
    if (sdl_) SDL_RenderFlush(sdl_);
  }
  // A frame whose drawing was skipped (nobody was going to look) is drawn before it is read.
  SDL_Surface* ReadPixels() override {
    if (renderer_) renderer_->EnsureDrawn();
    return ReadRendererPixels(sdl_);
  }
  void Pace(float /*frameStartSeconds*/) override {}
  bool IsHeadless() const override { return true; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  void (*previousTerm_)(int) = SIG_DFL;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
