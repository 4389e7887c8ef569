// Screen capture: requests made during a frame are served at its end (step 8), from one read-back
// of the finished frame, as PNG files or as sprites.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/store/safe_file.h"

namespace {

std::vector<std::string> pendingFiles;
std::vector<std::function<void(Sprite)>> pendingSprites;
std::set<std::string> lastWritten;  // files the last capture wrote
struct RgbRequest {
  std::string path;
  std::function<void(bool)> done;
};
std::vector<RgbRequest> pendingRgb;

// SavePng writes beside `path` and renames over it, so a failed write leaves no half picture.
bool SaveRgbPng(SDL_Surface* frame, const std::string& path) {
  SDL_Surface* rgb = frame ? SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
  if (!rgb) return false;
  const bool ok = ScreenCapture::SavePng(rgb, path);
  SDL_FreeSurface(rgb);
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
  lastWritten.clear();
  for (const auto& path : files) {
    if (frame && SavePng(frame, path))
      lastWritten.insert(path);
    else if (frame)
      Log::Error("Screenshot: could not write " + path + "; check that the folder exists and is writable.");
  }
  for (auto& request : rgb) {
    const bool written = frame && SaveRgbPng(frame, request.path);
    if (frame && !written)
      Log::Error("Screenshot: could not write " + request.path +
                 "; check that the folder exists and is writable.");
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
  // Written beside the target under a name of its own, then renamed over it: the target is never
  // unlinked or followed, and no folder is created.
  if (SafeFile::IsSymlink(path)) {
    Log::Error("PNG: " + path +
               " is a symbolic link, which the game does not follow; not written (remove the link)");
    return false;
  }
  std::string tmp;
  const int fd = SafeFile::CreateTemporary(path, tmp);
  if (fd < 0) {
    Log::Error("PNG: cannot write beside " + path + " (" + std::strerror(errno) +
               "); does the folder exist?");
    return false;
  }
  FILE* file = ::fdopen(fd, "wb");
  SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
  if (!rw) {
    if (file)
      std::fclose(file);
    else
      ::close(fd);
    ::unlink(tmp.c_str());
    Log::Error("PNG: " + path + ": cannot open the temporary file");
    return false;
  }
  if (IMG_SavePNG_RW(surface, rw, /*freedst=*/1) != 0) {
    ::unlink(tmp.c_str());
    Log::Error("PNG: " + path + ": " + IMG_GetError());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("PNG: cannot put " + path + " in place (" + std::strerror(errno) + ")");
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool ScreenCapture::WasWritten(const std::string& path) { return lastWritten.count(path) != 0; }
