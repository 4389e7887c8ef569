// Image decoding for downloads. A 1 MB PNG may claim 20000 x 20000 pixels (1.6 GB decoded), so the
// size comes from the header first, and only the two kinds whose headers are read here are decoded.
#include "platform/net/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t{static_cast<unsigned char>(b[at])} << 24) |
         (uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
         (uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) |
         uint32_t{static_cast<unsigned char>(b[at + 3])};
}

uint32_t Be16(const std::string& b, size_t at) {
  return (uint32_t{static_cast<unsigned char>(b[at])} << 8) | uint32_t{static_cast<unsigned char>(b[at + 1])};
}

bool PngSize(const std::string& b, uint32_t& w, uint32_t& h) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0)
    return false;
  w = Be32(b, 16);
  h = Be32(b, 20);
  return true;
}

// How many scans (SOS segments) a JPEG holds, counting no further than `limit` + 1. Between
// scans lies entropy-coded data, in which 0xFF is followed by 0x00 (a stuffed byte) or a
// restart marker; any other marker ends it.
int JpegScans(const std::string& b, int limit) {
  int scans = 0;
  size_t at = 2;
  while (at + 4 <= b.size() && scans <= limit) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return scans;
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD9) return scans;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    at += 2 + Be16(b, at + 2);
    if (marker != 0xDA) continue;
    ++scans;
    while (at + 1 < b.size()) {
      if (static_cast<unsigned char>(b[at]) != 0xFF) {
        ++at;
        continue;
      }
      const unsigned char next = static_cast<unsigned char>(b[at + 1]);
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        at += 2;
        continue;
      }
      break;
    }
  }
  return scans;
}

std::mutex hookMutex;
std::function<void()> beforeDecode;

// Walks the JPEG's segments up to its frame header (SOFn), which holds the size.
bool JpegSize(const std::string& b, uint32_t& w, uint32_t& h) {
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
    return false;
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
    const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame header
    const uint32_t length = Be16(b, at + 2);
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return false;
      h = Be16(b, at + 5);
      w = Be16(b, at + 7);
      return true;
    }
    at += 2 + length;
  }
  return false;
}

}  // namespace

void ImageDecoder::SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

bool ImageDecoder::ReadSize(const std::string& bytes, int& width, int& height, std::string& kind) {
  uint32_t w = 0, h = 0;
  if (PngSize(bytes, w, h))
    kind = "PNG";
  else if (JpegSize(bytes, w, h))
    kind = "JPG";
  else
    return false;
  // Clamped so that a header's 4 billion still reads as "too large", not as negative.
  width = static_cast<int>(std::min<uint32_t>(w, 1u << 30));
  height = static_cast<int>(std::min<uint32_t>(h, 1u << 30));
  return true;
}

ImageDecoder::Result ImageDecoder::Decode(const std::string& bytes) {
  Result out;
  int w = 0, h = 0;
  std::string kind;
  if (bytes.empty()) {
    out.error = "nothing was received";
    return out;
  }
  if (!ReadSize(bytes, w, h, kind)) {
    out.error = "it is not a PNG or JPEG image";
    return out;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    out.error = "it is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) + " are shown";
    return out;
  }
  if (kind == "JPG" && JpegScans(bytes, kMaxJpegScans) > kMaxJpegScans) {
    out.error = "it holds more than " + std::to_string(kMaxJpegScans) + " scans";
    return out;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The loader of the kind whose header was checked, called by name: IMG_LoadTyped_RW takes the
  // kind as a hint only and picks by content, so a "JPEG" holding "<svg" went to the SVG parser.
  SDL_Surface* raw = !rw ? nullptr : kind == "PNG" ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  if (rw) SDL_RWclose(rw);
  if (!raw) {
    out.error = std::string("it could not be decoded: ") + IMG_GetError();
    return out;
  }
  if (raw->w > kMaxSide || raw->h > kMaxSide) {
    SDL_FreeSurface(raw);
    out.error = "it decoded larger than its header said";
    return out;
  }
  out.surface.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
  SDL_FreeSurface(raw);
  if (!out.surface) out.error = std::string("it could not be converted: ") + SDL_GetError();
  return out;
}

namespace {

struct Job {
  std::string bytes;
  std::promise<ImageDecoder::Result> result;
  std::function<void()> done;
};

int RunJob(void* data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  {
    std::function<void()> hook;
    {
      std::lock_guard<std::mutex> lock(hookMutex);
      hook = beforeDecode;
    }
    if (hook) hook();
  }
  job->result.set_value(ImageDecoder::Decode(job->bytes));
  if (job->done) job->done();
  return 0;
}

}  // namespace

std::future<ImageDecoder::Result> ImageDecoder::DecodeAsync(std::string bytes, std::function<void()> done) {
  // Loading the decoders is not safe from two threads at once, so it happens here, on the caller's.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  auto job = std::make_unique<Job>();
  job->bytes = std::move(bytes);
  job->done = std::move(done);
  std::future<Result> future = job->result.get_future();
  // An SDL thread, not std::async: SDL frees what it kept for the thread (the text of its last
  // error, which a refused image always sets) when its own threads end, and a promise's future
  // does not wait for the worker when it is dropped, as std::async's does.
  Job* handed = job.get();
  SDL_Thread* thread = SDL_CreateThread(RunJob, "image decoder", handed);
  if (!thread) {
    Result refused;
    refused.error = std::string("no decoder thread could be started: ") + SDL_GetError();
    job->result.set_value(std::move(refused));
    if (job->done) job->done();
    return future;
  }
  (void)job.release();  // the worker owns it now (as `handed`)
  SDL_DetachThread(thread);
  return future;
}

void ImageDecoder::SetBeforeDecodeForTests(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  beforeDecode = std::move(hook);
}
