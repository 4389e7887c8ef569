// Decoding downloaded images: sizes from PNG and JPEG headers, the pixel limit checked before
// decoding, and anything else refused with a reason.
#include "platform/net/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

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

TEST(ImageDecoder, DecodeAsyncDeliversTheDecodedImage) {
  std::future<ImageDecoder::Result> job = ImageDecoder::DecodeAsync(Encoded(3, 3, false));
  ImageDecoder::Result r = job.get();
  ASSERT_TRUE(r.surface) << r.error;
  EXPECT_EQ(r.surface->h, 3);
}

}  // namespace
