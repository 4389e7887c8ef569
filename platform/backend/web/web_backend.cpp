// The web back end: SDL's canvas in the page (sized by the page's CSS to a 9:16 box, its pixels
// at the device's pixel ratio), WebGL through SDL's renderer, the browser's animation frames as
// the frame loop, and pointer, touch and key events on the same input path as the window.
#include "platform/backend/web/web_backend.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/backend_common.h"
#include "platform/backend/web/deferred_work.h"
#include "platform/core/draw_rate.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"

// Pulls in the JavaScript SDL's audio needs (library_web_backend.js).
extern "C" void web_backend_link_audio();

// clang-format off
EM_JS(int, fs_page_full_screen, (), { return document.fullscreenElement ? 1 : 0; });
// clang-format on

namespace {

constexpr float kAspect = 9.0f / 16.0f;
// A longer gap between animation frames (a busy tab, a debugger) counts as this much.
constexpr float kLongestFrame = 0.1f;

bool manualClock = false;

// A hidden tab gets no animation frames, so pause and resume are told at once, not next frame.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Engine::Get().SetPaused(e->hidden != 0, Engine::PauseCause::kPlayerAway);
  return EM_FALSE;
}

class CanvasBackend final : public Backend {
 public:
  ~CanvasBackend() override { Close(); }

  bool Open(const EngineConfig& config) override {
    Close();
    web_backend_link_audio();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");                 // fingers arrive as touches only
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");  // the page keeps its other keys
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("Web back end: no video (") + SDL_GetError() + ").");
      return false;
    }
    videoStarted_ = true;
    // The page's style gives the canvas its size; SDL follows it at the device's pixel ratio.
    window_ = SDL_CreateWindow("Fruit Spin", 0, 0, std::max(config.width, 1), std::max(config.height, 1),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl_) {
      Log::Error(std::string("Web back end: no WebGL renderer (") + SDL_GetError() + ").");
      Close();
      return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_);
    // Fewer pixels filled on a phone's GPU: a menu repaints only its moving parts.
    renderer_->partialRedraw = SDL_RenderTargetSupported(sdl_);
    UpdateViewport();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    last_ = emscripten_get_now();
    return true;
  }

  void Close() override {
    DestroyRenderer(sdl_, renderer_);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) {
      emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    videoStarted_ = false;
  }

  void PollEvents() override {
    DeferredWork::RunQueued();
    UpdateViewport();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  float NextFrameTime(float manualStep) override {
    const double now = emscripten_get_now();
    const float elapsed = static_cast<float>((now - last_) / 1000.0);
    last_ = now;
    if (manualClock) return manualStep;
    return std::clamp(elapsed, 0.0f, kLongestFrame);
  }

  Renderer* renderer() override { return renderer_.get(); }
  void Present() override {
    if (sdl_) SDL_RenderPresent(sdl_);
  }
  SDL_Surface* ReadPixels() override { return ReadRendererPixels(sdl_); }
  void Pace(float /*frameStartSeconds*/) override {}  // the browser paces animation frames
  // Full screen is the page's: F11 and the page's button ask the browser (which grants it only
  // from the player's own key or tap), so this reports what the browser did.
  void SetFullScreen(bool /*on*/) override {}
  bool IsFullScreen() const override { return fs_page_full_screen() != 0; }
  // While automation runs frames inside one call nobody sees them but the last, so they count
  // as headless: the renderer skips drawing what no capture reads.
  bool IsHeadless() const override { return manualClock; }

 private:
  // The largest 9:16 area of the canvas's pixels; the page's style makes that nearly all of it.
  void UpdateViewport() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (w == outW_ && h == outH_ && ww == winW_ && wh == winH_) return;
    outW_ = w, outH_ = h, winW_ = ww, winH_ = wh;
    int vw = w, vh = h;
    if (static_cast<float>(w) > static_cast<float>(h) * kAspect)
      vw = static_cast<int>(std::lround(h * kAspect));
    else
      vh = static_cast<int>(std::lround(w / kAspect));
    viewport_ = {(w - vw) / 2, (h - vh) / 2, std::max(vw, 1), std::max(vh, 1)};
    SDL_RenderSetViewport(sdl_, &viewport_);
    Screen::width = viewport_.w;
    Screen::height = viewport_.h;
    scale_ = {ww > 0 ? static_cast<float>(w) / ww : 1.0f, wh > 0 ? static_cast<float>(h) / wh : 1.0f};
  }

  // Page pixels on the canvas to screen pixels in the viewport, origin at the lower left; `inside`
  // says whether the point is on the game rather than on a bar.
  Vec2 ToScreen(float x, float y, bool* inside = nullptr) const {
    const Vec2 p{x * scale_.x - viewport_.x, viewport_.h - (y * scale_.y - viewport_.y)};
    if (inside) *inside = p.x >= 0 && p.y >= 0 && p.x <= viewport_.w && p.y <= viewport_.h;
    return {std::clamp(p.x, 0.0f, static_cast<float>(viewport_.w)),
            std::clamp(p.y, 0.0f, static_cast<float>(viewport_.h))};
  }

  void Handle(const SDL_Event& e) {
    bool inside = false;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const char* name = SDL_GetKeyName(e.key.keysym.sym); !e.key.repeat && name && *name)
          Input::QueueKey(name, e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::QueueMouseMove(ToScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = ToScreen(e.button.x, e.button.y, &inside);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int button = e.button.button == SDL_BUTTON_RIGHT    ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                           : e.button.button == SDL_BUTTON_LEFT   ? 0
                                                                  : e.button.button;
        if (inside || !down) Input::QueueMouse(button, down, p);  // a press on a bar is no tap
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Vec2 p = ToScreen(e.tfinger.x * winW_, e.tfinger.y * winH_, &inside);
        const int id = static_cast<int>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          if (inside) Input::QueueTouch(id, TouchPhase::Began, p);
        } else {
          Input::QueueTouch(id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
        }
        break;
      }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (renderer_) renderer_->Invalidate();  // a lost WebGL context took the kept pictures
        break;
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  SDL_Rect viewport_{0, 0, 1, 1};
  Vec2 scale_{1, 1};
  int outW_ = -1, outH_ = -1, winW_ = 1, winH_ = 1;
  double last_ = 0;
  bool videoStarted_ = false;
};

// The page's wishes for the drawing: a page in the background draws nothing, and one whose
// reader asked for reduced motion has its still screens drawn every other frame (DrawRate).
EM_JS(int, fs_page_hidden, (), { return document.hidden ? 1 : 0; });
EM_JS(int, fs_reduced_motion, (), {
  if (!Module.fsMotionQuery)
    Module.fsMotionQuery =
        window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : {matches : false};
  return Module.fsMotionQuery.matches ? 1 : 0;
});

void OneFrame() {
  Engine& engine = Engine::Get();
  if (engine.QuitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  DrawRate::SetHidden(fs_page_hidden() != 0);
  DrawRate::SetReducedMotion(fs_reduced_motion() != 0);
  engine.RunFrame();
}

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() { return std::make_unique<CanvasBackend>(); }

namespace WebBackend {
void UseManualClock(bool on) { manualClock = on; }
void RunFrames() { emscripten_set_main_loop(OneFrame, 0, /*simulate_infinite_loop=*/1); }
}  // namespace WebBackend
