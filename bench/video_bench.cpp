// A promotion video played at its own pace, as in a real run: a 1280 x 720 H.264 clip of 90
// pictures at 30 a second, advanced every 1/60 s of wall time. It reports the main thread's share
// of each frame (taking the picture due and copying it into the streaming sprite), the worst
// frame, the first picture (which also makes the sprite), and how many pictures the decoder
// thread did not deliver in time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/video/video_stream.h"
#include "tests/support/test_video.h"

namespace {

constexpr int kPictures = 90;

const std::string& Clip() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("fruitspin_video_bench_" + std::to_string(::getpid()) + ".mp4"))
                              .string();
    std::string error;
    if (!WriteTestVideo(p, {.width = 1280, .height = 720, .frames = kPictures, .fps = 30, .sound = true},
                        &error))
      return std::string();
    return p;
  }();
  return path;
}

void BM_VideoPlayback(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("the clip could not be encoded");
    return;
  }
  std::vector<double> advance, copying;  // every frame / frames that showed a new picture
  double first = 0;                      // the first picture also makes the sprite
  int shown = 0;
  for (auto _ : state) {
    auto stream = VideoStream::Open(Clip(), 0.0f);
    while (stream->state() == VideoStream::State::Opening) {
      const auto t0 = std::chrono::steady_clock::now();
      stream->Advance(0);
      first = std::max(
          first, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto frame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    while (stream->state() == VideoStream::State::Playing) {
      const int before = stream->framesShown();
      const auto t0 = std::chrono::steady_clock::now();
      stream->Advance(1.0 / 60);
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      advance.push_back(us);
      if (stream->framesShown() != before) copying.push_back(us);
      next += frame;
      std::this_thread::sleep_until(next);
    }
    shown = stream->framesShown();
  }
  std::sort(advance.begin(), advance.end());
  std::sort(copying.begin(), copying.end());
  if (advance.empty() || copying.empty()) return;
  state.counters["new_picture_median_us"] = copying[copying.size() / 2];
  state.counters["main_median_us"] = advance[advance.size() / 2];
  state.counters["main_p99_us"] = advance[advance.size() * 99 / 100];
  state.counters["main_max_us"] = advance.back();
  state.counters["first_picture_us"] = first;
  state.counters["pictures_late"] = kPictures - shown;
}
BENCHMARK(BM_VideoPlayback)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
