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

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (path.empty()) {
    Log::Error("Screenshot: no file name given; nothing captured.");
    return;
  }
  pendingFiles.push_back(path);
}

void ScreenCapture::CaptureToSprite(std::function<void(Sprite)> done) {
  if (done) pendingSprites.push_back(std::move(done));
}

bool ScreenCapture::Pending() { return !pendingFiles.empty() || !pendingSprites.empty(); }

void ScreenCapture::EndOfFrame() {
  if (!Pending()) return;
  // Taken out first, so a callback may ask for the next frame's capture.
  auto files = std::move(pendingFiles);
  auto sprites = std::move(pendingSprites);
  pendingFiles.clear();
  pendingSprites.clear();

  Backend* backend = Engine::Get().backend();
  // A request made by an end-of-frame routine comes after a headless step 7 that drew nothing.
  if (Renderer* renderer = Engine::Get().renderer()) renderer->EnsureDrawn();
  SDL_Surface* frame = backend ? backend->ReadPixels() : nullptr;
  if (!frame)
    Log::Error("Screen capture: the frame could not be read (no back end is open); screenshots are skipped.");
  for (const auto& path : files)
    if (frame && !SavePng(frame, path))
      Log::Error("Screenshot: could not write " + path + "; check that the folder is writable.");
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
