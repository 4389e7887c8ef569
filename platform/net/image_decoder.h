// Decoding downloaded images: PNG or JPEG only, their size read from the header and checked before
// any pixel is decoded, the decoding itself on a worker thread so no frame waits for it.
#pragma once
#include <functional>
#include <future>
#include <memory>
#include <string>

struct SDL_Surface;

class ImageDecoder {
 public:
  // Widest and tallest image accepted, in pixels.
  static constexpr int kMaxSide = 4096;

  struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
  };
  using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
  struct Result {
    Surface surface;    // RGBA32, or null when refused
    std::string error;  // why it was refused ("" on success)
  };

  // Most scans a JPEG may hold: each makes the decoder walk the whole picture again (a camera's
  // progressive JPEG has about ten), so an 8 MB file of a hundred thousand took minutes.
  static constexpr int kMaxJpegScans = 100;

  // Reads the width and height from a PNG or JPEG header; false when the bytes are neither.
  static bool ReadSize(const std::string& bytes, int& width, int& height, std::string& kind);
  // Decodes on the calling thread (any thread).
  static Result Decode(const std::string& bytes);
  // Starts Decode on a worker thread of its own; the future is ready when it has finished, and
  // `done` (optional) runs on the worker after that. Dropping the future never waits: the worker
  // finishes on its own and its result is thrown away.
  static std::future<Result> DecodeAsync(std::string bytes, std::function<void()> done = {});
  // Runs on the worker before each decoding (tests hold a worker with it); {} removes it.
  static void SetBeforeDecodeForTests(std::function<void()> hook);
};
