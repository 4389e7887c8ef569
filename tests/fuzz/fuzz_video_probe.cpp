// Fuzzes the look at a downloaded video's container: the probe of its header, then, for what the
// probe lets through, FFmpeg opening it the way the game does (its containers, its bounds) up to
// the first picture. Memory stays within the fuzzer's limit and every input ends.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/video/video_probe.h"
#include "platform/video/video_stream.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const VideoProbe::ReadAt read = [data, size](uint64_t at, void* into, size_t n) -> size_t {
    if (at >= size) return 0;
    const size_t got = std::min<size_t>(n, size - at);
    std::memcpy(into, data + at, got);
    return got;
  };
  std::string why;
  const bool accepted = VideoProbe::Check(read, size, why);
  if (!accepted && why.empty()) __builtin_trap();  // a refusal always says why
  if (!accepted) return 0;
  const std::string path = fuzz::WriteInput("clip.mp4", data, size);
  auto stream = VideoStream::Open(path, 0.0f);
  // Until the first picture, a refusal or a bound of wall time (the decoder runs on its thread).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (stream->state() == VideoStream::State::Opening && std::chrono::steady_clock::now() < end) {
    stream->Advance(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (stream->state() == VideoStream::State::Failed && stream->error().empty()) __builtin_trap();
  return 0;
}
