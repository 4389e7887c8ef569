// The window back end: a resizable portrait window letterboxed to the 9:16 canvas, the accelerated
// renderer with a software fallback, real-time pacing, and window, key, mouse and touch events.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/back_buffer_probe.h"
#include "platform/backend/backend.h"
#include "platform/backend/backend_common.h"
#include "platform/backend/sdl/sub_buffer_present.h"
#include "platform/backend/window_place.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"

namespace {

// Video drivers that draw nowhere a player can see.
bool IsVirtualDriver(const char* name) {
  if (!name) return true;
  const std::string n = name;
  return n == "offscreen" || n == "dummy" || n == "evdev";
}

// A frame that took longer (a stall, a debugger) still advances the game by this much at most.
constexpr float kLongestFrame = 0.1f;
// Frames a window manager is given to carry out a size change before the game asks for it itself.
constexpr int kSettleFrames = 30;

// Ends the process if the window's close has not returned within a few seconds.
class CloseWatchdog {
 public:
  CloseWatchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (done_.wait_for(lock, std::chrono::seconds(5), [this] { return finished_; })) return;
          Log::Error("The display did not answer while the window closed; ending without it.");
          std::_Exit(1);
        }) {}
  ~CloseWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }
  CloseWatchdog(const CloseWatchdog&) = delete;
  CloseWatchdog& operator=(const CloseWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override { Close(); }

  bool Open(const EngineConfig& config) override {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("Window back end: no video (") + SDL_GetError() +
                 "); run with --headless or set DISPLAY.");
      return false;
    }
    videoStarted_ = true;
    focused_ = true;
    minimised_ = false;
    // With no display (or a dead one) SDL settles on a driver that shows nothing; a window there
    // would run unseen for ever. Only a driver asked for by name is taken as meant.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (IsVirtualDriver(driver) && !(asked && *asked)) {
      Log::Error(std::string("No display found (SDL could only start its \"") + (driver ? driver : "") +
                 "\" video driver): running headless, as with --headless. Set DISPLAY to play in a window.");
      Close();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as touches only
    // Every draw is a texture times a colour, which OpenGL's fixed pipeline does with the same
    // pixels. SDL's own shaders would bring in the driver's GLSL compiler and its built-in
    // library: some 10 MB of heap on Mesa, for as long as the window is open.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    // The 2D renderer never tests depth: a depth buffer would only cost a window-sized block of
    // memory (in RAM on a CPU rasteriser).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    int width = config.width > 0 ? config.width : 540;
    int height = config.height > 0 ? config.height : 960;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    placeFile_ = config.windowPlaceFile;
    if (!placeFile_.empty()) {
      const WindowRect r = WindowPlaces::Choose(Displays(), WindowPlaces::Load(placeFile_), width, height);
      x = r.x;
      y = r.y;
      width = r.w;
      height = r.h;
    }
    // A 2x screen gets a drawable of twice the window's size, and the game draws at its pixels.
    window_ =
        SDL_CreateWindow("Fruit Spin", x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      Log::Error(std::string("Window back end: cannot open a window (") + SDL_GetError() + ").");
      Close();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, WindowPlaces::kMinWidth, WindowPlaces::kMinHeight);
    SetIcon();
    RememberWindowed();
    if (!config.softwareRenderer)
      sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) {
      if (!config.softwareRenderer)
        Log::Info(std::string("No accelerated renderer (") + SDL_GetError() +
                  "); using the software renderer.");
      sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
      Log::Error(std::string("Window back end: no renderer (") + SDL_GetError() + ").");
      Close();
      return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_);
    if (SDL_RendererInfo info{}; SDL_GetRendererInfo(sdl_, &info) == 0 && info.name)
      renderer_->nearestWhenExact = std::string(info.name) == "opengl";
    // A still screen with a few moving parts repaints only those: onto the back buffer itself when
    // the driver keeps it across presents, else into a kept picture. FRUITSPIN_PARTIAL_REDRAW=off
    // draws whole frames and =picture always uses the kept picture, for comparing.
    const char* partialEnv = std::getenv("FRUITSPIN_PARTIAL_REDRAW");
    const std::string partial = partialEnv ? partialEnv : "";
    renderer_->partialRedraw = SDL_RenderTargetSupported(sdl_) && partial != "off";
    // On a CPU rasteriser a frame is also shown by copying only its changed places, which leaves
    // the back buffer as it was.
    if (renderer_->partialRedraw && partial != "picture") {
      subPresent_ = SubBufferPresent::For(window_, sdl_);
      renderer_->targetKeepsPicture = subPresent_ || BackBufferKeepsPicture(sdl_, Renderer::kBackgroundRgb);
      if (renderer_->targetKeepsPicture)
        Log::Info(std::string("The window keeps its picture between frames: only changed places are drawn") +
                  (subPresent_ ? " and copied to the display." : "."));
    }
    // The driver made the back buffer with the window, at its size.
    SDL_GetRendererOutputSize(sdl_, &bufferWidth_, &bufferHeight_);
    if (SDL_DisplayMode mode{}; SDL_GetWindowDisplayMode(window_, &mode) == 0)
      refreshRate_ = mode.refresh_rate;
    UpdateViewport();
    lastCounter_ = SDL_GetPerformanceCounter();
    frameStartCounter_ = lastCounter_;
    return true;
  }

  void Close() override {
    if (!videoStarted_) return;
    // Closing talks to the display, and one that stopped answering would hold the game (saved by
    // now) for ever: SIGTERM and SIGINT end it as they would any program, and so does a close
    // that takes too long.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    CloseWatchdog watchdog;
    SavePlace();
    subPresent_.reset();
    DestroyRenderer(sdl_, renderer_);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
  }

  void PollEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // The screen is the letterboxed viewport, whatever size the window was asked for.
    Screen::width = viewport_.w;
    Screen::height = viewport_.h;
  }

  float NextFrameTime(float /*manualStep*/) override {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float elapsed =
        static_cast<float>(now - lastCounter_) / static_cast<float>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    frameStartCounter_ = now;
    return std::clamp(elapsed, 0.0f, kLongestFrame);
  }

  Renderer* renderer() override { return renderer_.get(); }

  // A frame that drew what the window already shows is not presented: a still screen costs no
  // pixels and no buffer swap.
  void Present() override {
    if (!sdl_ || !renderer_) return;
    bool whole = false;
    if (!renderer_->TakeUnpresented(&whole, &places_)) return;
    if (!subPresent_) {
      SDL_RenderPresent(sdl_);
      return;
    }
    // SDL draws for the size it has on record; the driver's back buffer has the server's. While
    // they differ (a window manager still carrying out a change, or none there to do it) frames
    // are drawn and swapped whole, and a difference that lasts is settled by asking the server for
    // the size SDL draws for.
    int serverWidth = outputWidth_, serverHeight = outputHeight_;
    if (subPresent_->ServerSize(&serverWidth, &serverHeight) &&
        (serverWidth != outputWidth_ || serverHeight != outputHeight_)) {
      if (++sizeMismatchFrames_ >= kSettleFrames) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        subPresent_->MoveResize(x, y, outputWidth_, outputHeight_);
        sizeMismatchFrames_ = 0;
      }
      wholeSwapsLeft_ = std::max(wholeSwapsLeft_, 2);
    } else {
      sizeMismatchFrames_ = 0;
    }
    // The driver gives its back buffer the window's new size at a swap only, so after a size
    // change frames are drawn whole and swapped until one was drawn in a buffer of that size.
    if (wholeSwapsLeft_ > 0) {
      --wholeSwapsLeft_;
      bufferWidth_ = serverWidth;
      bufferHeight_ = serverHeight;
      if (!subPresent_->Swap())
        PresentWholeAgain();
      else if (wholeSwapsLeft_ > 0)
        renderer_->Invalidate();
      return;
    }
    // No copy reaches past the back buffer, whatever size the window has meanwhile.
    const SDL_Rect buffer{0, 0, std::min(bufferWidth_, outputWidth_), std::min(bufferHeight_, outputHeight_)};
    copies_.clear();
    auto add = [&](const SDL_Rect& r) {
      SDL_Rect clipped;
      if (SDL_IntersectRect(&r, &buffer, &clipped)) copies_.push_back(clipped);
    };
    if (whole) {
      add(buffer);  // the letterbox bars too
    } else {
      for (const PixelRect& p : places_) add({p.x + viewport_.x, p.y + viewport_.y, p.w, p.h});
    }
    if (!subPresent_->Present(copies_, bufferHeight_)) PresentWholeAgain();
  }

  SDL_Surface* ReadPixels() override { return ReadRendererPixels(sdl_); }

  // Frames start on a fixed beat of the target rate (never faster than the display refreshes), so
  // millisecond sleeps do not add up to a drift; a frame that ran late starts the beat again.
  void Pace(float /*frameStartSeconds*/) override {
    int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    if (refreshRate_ > 0) fps = std::min(fps, refreshRate_);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / static_cast<Uint64>(fps);
    const Uint64 now = SDL_GetPerformanceCounter();
    nextBeat_ =
        (nextBeat_ == 0 || now > nextBeat_ + period) ? frameStartCounter_ + period : nextBeat_ + period;
    while (true) {
      const Uint64 t = SDL_GetPerformanceCounter();
      if (t >= nextBeat_) break;
      const double left = static_cast<double>(nextBeat_ - t) / static_cast<double>(frequency);
      if (left > 0.002)
        SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
      else if (left > 0.0002)
        SDL_Delay(0);  // the last moment: yield rather than sleep past the beat
      else
        break;
    }
  }

  bool IsHeadless() const override { return false; }
  void RedrawWhole() override { PresentWholeAgain(); }

 private:
  static std::vector<DisplayArea> Displays() {
    std::vector<DisplayArea> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b{}, u{};
      if (SDL_GetDisplayBounds(i, &b) != 0) continue;
      if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
      out.push_back({{b.x, b.y, b.w, b.h}, {u.x, u.y, u.w, u.h}});
    }
    return out;
  }

  // The window's own size and place while it is neither full screen, maximised nor minimised:
  // what the next run opens with. The origin is the frame's, as a window is asked to open.
  void RememberWindowed() {
    if (!window_ || placeFile_.empty()) return;
    if (SDL_GetWindowFlags(window_) &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
      return;
    const int index = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect display{};
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    place_ = WindowPlace{{x - left, y - top, w, h}, {display.x, display.y, display.w, display.h}};
  }

  void SavePlace() {
    RememberWindowed();
    if (placeFile_.empty() || !place_) return;
    std::string error;
    if (!WindowPlaces::Save(placeFile_, *place_, error))
      Log::Error("Cannot remember the window's place in " + placeFile_ + " (" + error + ").");
  }

  // The game's icon, for the window list and the title bar.
  void SetIcon() {
    const std::string path = Resources::AssetsDir() + "/art/play/fruit0.svg";
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 64, 64) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
      Log::Info("No window icon (" + path + ": " + SDL_GetError() + ").");
      return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  // Draws and swaps the next frames whole (see Present).
  void PresentWholeAgain() {
    wholeSwapsLeft_ = 2;
    if (renderer_) renderer_->Invalidate();
  }

  // The largest 9:16 area centred in the window; the rest stays the clear colour.
  void UpdateViewport() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The first frame is swapped whole to learn the back buffer's size; after a change of size
    // the next ones too, while the back buffer takes the new size (see Present). Drawn whole
    // either way.
    if (outputWidth_ == 0)
      wholeSwapsLeft_ = std::max(wholeSwapsLeft_, 1);
    else if (w != bufferWidth_ || h != bufferHeight_)
      PresentWholeAgain();
    if (renderer_) renderer_->Invalidate();
    outputWidth_ = w;
    outputHeight_ = h;
    const Letterbox box = LetterboxFor(w, h);
    viewport_ = {box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(sdl_, &viewport_);
    Screen::width = viewport_.w;
    Screen::height = viewport_.h;
    // Window coordinates may differ from renderer pixels on scaled displays.
    int ww = w, wh = h;
    SDL_GetWindowSize(window_, &ww, &wh);
    pixelScale_ = {ww > 0 ? static_cast<float>(w) / ww : 1.0f, wh > 0 ? static_cast<float>(h) / wh : 1.0f};
  }

  // Window pixels to screen pixels inside the viewport, origin at the lower left.
  Vec2 ToScreen(float wx, float wy) const {
    const float x = wx * pixelScale_.x - viewport_.x;
    const float y = wy * pixelScale_.y - viewport_.y;
    return {x, static_cast<float>(viewport_.h) - y};
  }
  bool Inside(Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x <= viewport_.w && p.y <= viewport_.h; }
  Vec2 Clamped(Vec2 p) const {
    return {std::clamp(p.x, 0.0f, static_cast<float>(viewport_.w)),
            std::clamp(p.y, 0.0f, static_cast<float>(viewport_.h))};
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:  // also what SDL turns SIGTERM and SIGINT into
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        HandleWindow(e.window);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (renderer_) renderer_->Invalidate();  // kept pictures lost their pixels
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name) Input::QueueKey(name, down);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0)
          Input::QueueWheel(
              static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::QueueMouseMove(Clamped(ToScreen(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = ToScreen(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down && !Inside(p)) break;  // a press on the letterbox bars is not a tap; a release always counts
        Input::QueueMouse(MouseButton(e.button.button), down, Clamped(p));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Vec2 p = ToScreen(e.tfinger.x * ww, e.tfinger.y * wh);
        const int id = static_cast<int>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          if (Inside(p)) Input::QueueTouch(id, TouchPhase::Began, p);
        } else {
          Input::QueueTouch(id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, Clamped(p));
        }
        break;
      }
      default:
        break;
    }
  }

  void HandleWindow(const SDL_WindowEvent& w) {
    const bool wasAway = !focused_ || minimised_;
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateViewport();
        RememberWindowed();
        break;
      case SDL_WINDOWEVENT_MOVED:
        RememberWindowed();
        return;
      case SDL_WINDOWEVENT_EXPOSED:
        if (renderer_) renderer_->Invalidate();  // the window's pixels may be gone: draw in full
        break;
      // Paused while the window is minimised or has lost the focus, until both are over.
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        PresentWholeAgain();
        minimised_ = false;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        // Shown again at its size: one frame drawn and swapped whole repaints it.
        wholeSwapsLeft_ = std::max(wholeSwapsLeft_, 1);
        if (renderer_) renderer_->Invalidate();
        minimised_ = false;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        Application::Quit();
        break;
      default:
        return;
    }
    // Only a change of focus or of being minimised pauses or resumes: a window uncovered or
    // redrawn leaves a pause from elsewhere (the automation's) as it is.
    if (const bool away = !focused_ || minimised_; away != wasAway) Engine::Get().SetPaused(away);
  }

  static int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT:
        return 0;
      case SDL_BUTTON_RIGHT:
        return 1;
      case SDL_BUTTON_MIDDLE:
        return 2;
      default:
        return sdlButton;
    }
  }

  void SetFullScreen(bool on) override {
    fullScreen_ = on;
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateViewport();
  }
  bool IsFullScreen() const override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<SubBufferPresent> subPresent_;  // set on a CPU rasteriser that offers the copy
  std::vector<PixelRect> places_;                 // the frame's changed places, kept for their storage
  std::vector<SDL_Rect> copies_;
  int outputWidth_ = 0, outputHeight_ = 0;  // the renderer's pixels
  int bufferWidth_ = 0, bufferHeight_ = 0;  // the output's size at the last whole swap
  int wholeSwapsLeft_ = 0;
  int sizeMismatchFrames_ = 0;
  std::string placeFile_;             // where the window's place is remembered ("" : not at all)
  std::optional<WindowPlace> place_;  // its last size and place as a window of its own  // frames SDL's size
                                      // and the server's have differed in a row
  SDL_Rect viewport_{0, 0, 1, 1};
  Vec2 pixelScale_{1, 1};
  Uint64 lastCounter_ = 0;
  Uint64 frameStartCounter_ = 0;
  Uint64 nextBeat_ = 0;  // when the next frame may start (performance counter)
  int refreshRate_ = 0;  // the display's, in Hz (0: unknown)
  bool videoStarted_ = false;
  bool focused_ = true;
  bool minimised_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }
