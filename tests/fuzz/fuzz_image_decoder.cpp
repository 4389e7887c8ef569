// Fuzzes the decoder of downloaded promotion images: PNG or JPEG bytes in, a picture no larger
// than the limit or a refusal with a reason out, in bounded memory and time.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

#include "platform/net/image_decoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // SDL keeps the text of a thread's last error in a buffer made at the thread's first error and
  // kept for its life: made here, it is not taken for a leak of the first input that fails.
  SDL_SetError("none yet");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ImageDecoder::Result r = ImageDecoder::Decode(bytes);
  if (r.surface) {
    if (r.surface->w > ImageDecoder::kMaxSide || r.surface->h > ImageDecoder::kMaxSide) __builtin_trap();
    if (r.surface->format->format != SDL_PIXELFORMAT_RGBA32) __builtin_trap();
  } else if (r.error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
