// Screen capture: requests made during a frame are served at its end (step 8), from one read-back
// of the finished frame, as PNG files or as sprites.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"

namespace {

std::vector<std::string> pendingFiles;
std::vector<std::function<void(Sprite)>> pendingSprites;
struct RgbRequest {
  std::string path;
  std::function<void(bool)> done;
};
std::vector<RgbRequest> pendingRgb;

// Writes next to `path` first and renames over it, so a failed write leaves no half picture.
bool SaveRgbPng(SDL_Surface* frame, const std::string& path) {
  SDL_Surface* rgb = frame ? SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
  if (!rgb) return false;
  const std::string part = path + ".part";
  bool ok = ScreenCapture::SavePng(rgb, part);
  SDL_FreeSurface(rgb);
  std::error_code ec;
  if (ok) std::filesystem::rename(part, path, ec);
  if (ok && ec) {
    Log::Error("Screenshot: could not replace " + path + ": " + ec.message());
    ok = false;
  }
  if (!ok) std::filesystem::remove(part, ec);
  return ok;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (path.empty()) {
    Log::Error("Screenshot: no file name given; nothing captured.");
    return;
  }
  pendingFiles.push_back(path);
}

void ScreenCapture::CaptureScreenshotRGB(const std::string& path, std::function<void(bool)> done) {
  if (path.empty()) {
    Log::Error("Screenshot: no file name given; nothing captured.");
    if (done) done(false);
    return;
  }
  pendingRgb.push_back({path, std::move(done)});
}

void ScreenCapture::CaptureToSprite(std::function<void(Sprite)> done) {
  if (done) pendingSprites.push_back(std::move(done));
}

bool ScreenCapture::Pending() {
  return !pendingFiles.empty() || !pendingSprites.empty() || !pendingRgb.empty();
}

void ScreenCapture::EndOfFrame() {
  if (!Pending()) return;
  // Taken out first, so a callback may ask for the next frame's capture.
  auto files = std::move(pendingFiles);
  auto sprites = std::move(pendingSprites);
  auto rgb = std::move(pendingRgb);
  pendingFiles.clear();
  pendingSprites.clear();
  pendingRgb.clear();

  Backend* backend = Engine::Get().backend();
  // A request made by an end-of-frame routine comes after a headless step 7 that drew nothing.
  if (Renderer* renderer = Engine::Get().renderer()) renderer->EnsureDrawn();
  SDL_Surface* frame = backend ? backend->ReadPixels() : nullptr;
  if (!frame)
    Log::Error("Screen capture: the frame could not be read (no back end is open); screenshots are skipped.");
  for (const auto& path : files)
    if (frame && !SavePng(frame, path))
      Log::Error("Screenshot: could not write " + path + "; check that the folder is writable.");
  for (auto& request : rgb) {
    const bool written = frame && SaveRgbPng(frame, request.path);
    if (frame && !written)
      Log::Error("Screenshot: could not write " + request.path + "; check that the folder is writable.");
    if (request.done) request.done(written);
  }
  for (auto& done : sprites) {
    SDL_Surface* copy = frame ? SDL_DuplicateSurface(frame) : nullptr;
    done(copy ? SpriteLibrary::FromSurface("screenshot", copy) : SpriteLibrary::Placeholder());
  }
  if (frame) SDL_FreeSurface(frame);
}

bool ScreenCapture::SavePng(SDL_Surface* surface, const std::string& path) {
  if (!surface || path.empty()) return false;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (IMG_SavePNG(surface, path.c_str()) != 0) {
    Log::Error("PNG: " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}
