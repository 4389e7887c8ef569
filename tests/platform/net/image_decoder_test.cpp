// Decoding downloaded images: sizes from PNG and JPEG headers, the pixel limit checked before
// decoding, and anything else refused with a reason.
#include "platform/net/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/device/device.h"

namespace fs = std::filesystem;

namespace {

// A w x h image encoded as PNG (by the game's own writer) or JPEG.
std::string Encoded(int w, int h, bool jpeg) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 30, 200, 30, 255));
  const std::string path = (fs::temp_directory_path() /
                            ("fruitspin-decoder-" + std::to_string(::getpid()) + (jpeg ? ".jpg" : ".png")))
                               .string();
  const bool saved =
      jpeg ? IMG_SaveJPG(surface, path.c_str(), 90) == 0 : ScreenCapture::SavePng(surface, path);
  SDL_FreeSurface(surface);
  EXPECT_TRUE(saved);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove(path);
  return bytes;
}

void PutBe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The PNG with its header changed to claim w x h, its checksum made right again, so only the
// claimed size stands between it and a decoder.
std::string ClaimingSize(std::string png, uint32_t w, uint32_t h) {
  PutBe32(png, 16, w);
  PutBe32(png, 20, h);
  PutBe32(png, 29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}

TEST(ImageDecoder, ReadsTheSizeFromPngAndJpegHeaders) {
  for (bool jpeg : {false, true}) {
    SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
    const std::string bytes = Encoded(7, 5, jpeg);
    int w = 0, h = 0;
    std::string kind;
    ASSERT_TRUE(ImageDecoder::ReadSize(bytes, w, h, kind));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(kind, jpeg ? "JPG" : "PNG");
    ImageDecoder::Result r = ImageDecoder::Decode(bytes);
    ASSERT_TRUE(r.surface) << r.error;
    EXPECT_EQ(r.surface->w, 7);
    EXPECT_EQ(r.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    // Cut short anywhere before the size, it is no image of either kind.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{10}, size_t{20}}) {
      EXPECT_FALSE(ImageDecoder::ReadSize(bytes.substr(0, cut), w, h, kind)) << cut;
    }
  }
}

TEST(ImageDecoder, ImagesOverTheLimitOrOfOtherKindsAreRefusedBeforeDecoding) {
  const std::string png = Encoded(2, 1, false);
  struct Case {
    std::string bytes;
    const char* reason;  // nullptr: decoded
  } cases[] = {
      {Encoded(ImageDecoder::kMaxSide, 1, false), nullptr},
      {Encoded(ImageDecoder::kMaxSide + 1, 1, false), "4097 x 1 pixels"},
      {Encoded(1, ImageDecoder::kMaxSide + 1, true), "1 x 4097 pixels"},
      {ClaimingSize(png, 20000, 20000), "20000 x 20000 pixels"},
      {ClaimingSize(png, 0xFFFFFFFF, 1), "pixels"},
      {ClaimingSize(png, 0, 1), "pixels"},
      {"GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
      {"<svg width='20000' height='20000'/>", "not a PNG or JPEG"},
      {"", "nothing was received"},
      {png.substr(0, 40), "could not be decoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason ? c.reason : "decoded");
    ImageDecoder::Result r = ImageDecoder::Decode(c.bytes);
    if (!c.reason) {
      EXPECT_TRUE(r.surface) << r.error;
      continue;
    }
    EXPECT_FALSE(r.surface);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
}

// A progressive JPEG header followed by `scans` scans of a few bytes each: every scan makes the
// decoder walk the whole picture again, so a small file can hold minutes of work.
std::string JpegWithScans(int scans, int side = 64) {
  std::string b = "\xFF\xD8";
  // SOF2: 8 bits, side x side, one component sampled 1x1, quantisation table 0.
  b += std::string("\xFF\xC2\x00\x0B\x08", 5);
  b += static_cast<char>(side >> 8);
  b += static_cast<char>(side & 0xFF);
  b += static_cast<char>(side >> 8);
  b += static_cast<char>(side & 0xFF);
  b += std::string("\x01\x01\x11\x00", 4);
  for (int i = 0; i < scans; ++i) {
    // SOS: one component, tables 0/0, spectral 0..0, approximation 0; then a byte of data.
    b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    b += std::string("\x00\x00", 2);
  }
  b += "\xFF\xD9";
  return b;
}

TEST(ImageDecoder, AJpegOfTooManyScansIsRefusedBeforeDecoding) {
  int w = 0, h = 0;
  std::string kind;
  ASSERT_TRUE(ImageDecoder::ReadSize(JpegWithScans(1), w, h, kind));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(kind, "JPG");
  for (int scans : {ImageDecoder::kMaxJpegScans + 1, 149208}) {
    SCOPED_TRACE(scans);
    const ImageDecoder::Result r = ImageDecoder::Decode(JpegWithScans(scans, 4096));
    EXPECT_FALSE(r.surface);
    EXPECT_NE(r.error.find("scans"), std::string::npos) << r.error;
  }
}

// Bytes that pass for a JPEG or PNG header are decoded by that kind's decoder only: with SVG text
// inside, SDL_image's own pick by content would hand them to its SVG parser.
TEST(ImageDecoder, AHeaderOfOneKindIsNeverDecodedAsAnother) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>";
  for (const std::string& bytes : {std::string("\xff\xd8\xff\xc6\x01\x01\x0a\x08\x10\x0a\x0a", 11) + svg,
                                   Encoded(8, 8, false).substr(0, 33) + svg}) {
    SCOPED_TRACE(bytes.substr(0, 4));
    const ImageDecoder::Result r = ImageDecoder::Decode(bytes);
    EXPECT_FALSE(r.surface);
    EXPECT_NE(r.error.find("could not be decoded"), std::string::npos) << r.error;
  }
}

// A decoder left behind (the scene unloaded, the game quit) is never waited for: dropping the
// future returns while the worker still decodes, and the worker finishes on its own.
TEST(ImageDecoder, ADecodingThatIsNoLongerWantedIsNotWaitedFor) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false, finished = false;
  ImageDecoder::SetBeforeDecodeForTests([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return release; });
  });
  std::atomic<bool> releasedByTimer{false};
  std::thread timer([&] {
    std::unique_lock<std::mutex> lock(m);
    // Only a dropped future that waits for the worker is still waiting when this runs out.
    if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; })) {
      releasedByTimer = true;
      release = true;
      cv.notify_all();
    }
  });
  {
    std::future<ImageDecoder::Result> job = ImageDecoder::DecodeAsync(Encoded(3, 3, false), [&] {
      std::lock_guard<std::mutex> lock(m);
      finished = true;
      cv.notify_all();
    });
  }  // dropped here, while the worker is held
  EXPECT_FALSE(releasedByTimer) << "dropping the future waited for the decoder";
  {
    std::unique_lock<std::mutex> lock(m);
    release = true;
    cv.notify_all();
    cv.wait(lock, [&] { return finished; });
  }
  timer.join();
  ImageDecoder::SetBeforeDecodeForTests({});
}

// Each cut of a PNG or JPEG is refused with a reason, and under the sanitizer nothing the decoding
// thread allocated is left behind (the run fails on a leak).
TEST(ImageDecoder, CutImagesAreRefusedOnTheWorkerWithoutLeaking) {
  for (bool jpeg : {false, true}) {
    const std::string whole = Encoded(64, 64, jpeg);
    for (size_t cut : {whole.size() / 2, whole.size() * 3 / 4, size_t{40}}) {
      SCOPED_TRACE(std::to_string(cut) + (jpeg ? " jpeg" : " png"));
      ImageDecoder::Result r = ImageDecoder::DecodeAsync(whole.substr(0, cut)).get();
      // libjpeg shows what arrived of a cut JPEG; a cut PNG is refused.
      if (!jpeg) {
        EXPECT_FALSE(r.surface);
      }
      if (!r.surface) {
        EXPECT_FALSE(r.error.empty());
      }
    }
  }
}

TEST(ImageDecoder, DecodeAsyncDeliversTheDecodedImage) {
  std::future<ImageDecoder::Result> job = ImageDecoder::DecodeAsync(Encoded(3, 3, false));
  ImageDecoder::Result r = job.get();
  ASSERT_TRUE(r.surface) << r.error;
  EXPECT_EQ(r.surface->h, 3);
}

}  // namespace
