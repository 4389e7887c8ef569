// A back end: where frames are shown, how the clock runs and where input comes from.
#pragma once
#include <memory>

struct EngineConfig;
class Renderer;
struct SDL_Surface;

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the window or the offscreen surface; false with one logged line on failure.
  virtual bool Open(const EngineConfig& config) = 0;
  virtual void Close() = 0;
  // Step 1: window and OS events into Input (and pause/resume/quit notifications).
  virtual void PollEvents() = 0;
  // Seconds this frame lasts: real elapsed time (window) or the manual step (headless).
  virtual float NextFrameTime(float manualStep) = 0;
  virtual Renderer* renderer() = 0;
  // Shows the finished frame (window) or keeps it (headless).
  virtual void Present() = 0;
  // A copy of the current frame as an RGBA32 surface (caller frees), or nullptr.
  virtual SDL_Surface* ReadPixels() = 0;
  // Waits to keep the target frame rate (window only).
  virtual void Pace(float frameStartSeconds) = 0;
  virtual bool IsHeadless() const = 0;
  // Full screen on or off (a window fills its display; headless only remembers the choice).
  virtual void SetFullScreen(bool on) { fullScreen_ = on; }
  virtual bool IsFullScreen() const { return fullScreen_; }
  // The next frame is drawn and presented whole, as after the window was uncovered.
  virtual void RedrawWhole();

 protected:
  bool fullScreen_ = false;
};

std::unique_ptr<Backend> MakeSdlBackend();
std::unique_ptr<Backend> MakeHeadlessBackend();
#ifdef __EMSCRIPTEN__
// The page's canvas (platform/backend/web/), in place of the window in the web build.
std::unique_ptr<Backend> MakeWebBackend();
#endif
