// Video playback on the headless engine: H.264 and VP9 clips made here play to their end with
// their pictures reaching the screen (the streaming sprite is refreshed, not drawn stale) and
// their sound started, files that are no video fail with a reason, and a stream dropped in the
// middle does not hang on its decoder.
#include "platform/video/video_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/audio/audio_source.h"
#include "tests/platform/backend/headless_fixture.h"
#include "tests/support/test_video.h"

namespace {

constexpr double kFrame = 1.0 / 60;
const Rgba kFirstField{0x2a, 0x7d, 0xe1, 255};
const Rgba kSecondField{0x1f, 0xc0, 0x4a, 255};

class VideoStreamTest : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    std::filesystem::create_directories(dataDir_);
  }
  std::string Write(const TestVideo& v, const std::string& name) {
    const std::string path = (dataDir_ / name).string();
    std::string error;
    EXPECT_TRUE(WriteTestVideo(path, v, &error)) << error;
    return path;
  }
  // A full-screen RawImage showing the stream's picture.
  RawImage* Screen() {
    GameObject* canvas = MakeCanvas();
    return MakeWidget("video", canvas, {0, 0}, {1080, 1920})->AddComponent<RawImage>();
  }
  // Runs frames of 1/60 s until the stream leaves `state` (or 10 s of wall time pass), drawing
  // its picture on `screen` when given; `each` sees every frame while playing.
  void RunWhile(VideoStream& stream, VideoStream::State state, RawImage* screen = nullptr,
                const std::function<void()>& each = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stream.state() == state && std::chrono::steady_clock::now() < end) {
      stream.Advance(kFrame);
      if (screen) screen->texture = stream.picture();
      Frames();
      if (each && stream.state() == VideoStream::State::Playing) each();
      if (stream.state() == VideoStream::State::Opening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(VideoStreamTest, ClipsPlayToTheirEndWithPicturesOnScreen) {
  struct Case {
    const char* what;
    TestVideo video;
    const char* file;
  } cases[] = {
      {"H.264 in MP4 with sound", {.vp9 = false, .width = 160, .height = 90, .sound = true}, "clip.mp4"},
      {"VP9 in WebM, silent", {.vp9 = true, .width = 90, .height = 160, .sound = false}, "clip.webm"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.video.laterBackground = 0x1fc04a;
    const std::string path = Write(c.video, c.file);
    AudioDevice::TakePlayedLog();
    auto stream = VideoStream::Open(path, 1.0f);
    RawImage* screen = Screen();
    RunWhile(*stream, VideoStream::State::Opening, screen);
    ASSERT_EQ(stream->state(), VideoStream::State::Playing) << stream->error();
    ASSERT_NE(stream->picture(), nullptr);
    EXPECT_EQ(stream->picture()->width, c.video.width);
    EXPECT_EQ(stream->picture()->height, c.video.height);
    EXPECT_NEAR(stream->duration(), 1.0, 0.1);
    EXPECT_EQ(stream->soundStarted(), c.video.sound);
    const auto played = AudioDevice::TakePlayedLog();
    EXPECT_EQ(played.size(), c.video.sound ? 1u : 0u);
    if (c.video.sound && !played.empty()) {
      EXPECT_EQ(played.front(), std::string("video:") + c.file);
    }

    Frames();
    EXPECT_TRUE(CanvasPixel({0, 950}).Near(kFirstField, 24)) << CanvasPixel({0, 950});
    bool sawSecondField = false;
    RunWhile(*stream, VideoStream::State::Playing, screen, [&] {
      sawSecondField = sawSecondField || CanvasPixel({0, 950}).Near(kSecondField, 24);
    });
    EXPECT_EQ(stream->state(), VideoStream::State::Ended) << stream->error();
    EXPECT_TRUE(sawSecondField) << "the picture on screen never moved on to the second half";
    EXPECT_GE(stream->position(), 1.0 - kFrame);
    // Headless, playback waits for the decoder: no picture is skipped.
    EXPECT_EQ(stream->framesShown(), c.video.frames);
    Destroy(screen->gameObject()->transform()->Parent()->gameObject());
    Frames();
  }
}

TEST_F(VideoStreamTest, NoVolumeStartsNoSound) {
  auto stream = VideoStream::Open(Write({.sound = true}, "quiet.mp4"), 0.0f);
  RunWhile(*stream, VideoStream::State::Opening);
  ASSERT_EQ(stream->state(), VideoStream::State::Playing) << stream->error();
  EXPECT_FALSE(stream->soundStarted());
}

// A real clip whose header is changed to claim what the file cannot hold: refused with the reason
// before FFmpeg reads it (80 million one-byte samples made FFmpeg's reader build a 1.9 GB index;
// a 16000 x 16000 picture took 1.35 GB to decode).
TEST_F(VideoStreamTest, HeadersClaimingHugeIndexesOrPicturesAreRefusedBeforeDecoding) {
  const std::string clip = Write({.sound = false}, "claims.mp4");
  std::ifstream in(clip, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  auto put32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  const size_t stsz = whole.find("stsz"), avc1 = whole.find("avc1", whole.find("stsd"));
  ASSERT_NE(stsz, std::string::npos);
  ASSERT_NE(avc1, std::string::npos);
  std::string manySamples = whole;
  put32(manySamples, stsz + 8, 1);          // every sample one byte...
  put32(manySamples, stsz + 12, 80000000);  // ...and 80 million of them
  std::string hugePictures = whole;
  hugePictures[avc1 + 28] = hugePictures[avc1 + 30] = static_cast<char>(16000 >> 8);
  hugePictures[avc1 + 29] = hugePictures[avc1 + 31] = static_cast<char>(16000 & 0xff);
  for (const auto& [bytes, reason] : {std::pair{manySamples, "more bytes than the file holds"},
                                      std::pair{hugePictures, "16000 x 16000 pixels"}}) {
    SCOPED_TRACE(reason);
    std::ofstream(clip, std::ios::binary | std::ios::trunc) << bytes;
    auto stream = VideoStream::Open(clip, 0.0f);
    RunWhile(*stream, VideoStream::State::Opening);
    EXPECT_EQ(stream->state(), VideoStream::State::Failed);
    EXPECT_NE(stream->error().find(reason), std::string::npos) << stream->error();
  }
}

TEST_F(VideoStreamTest, FilesThatAreNoVideoFailWithAReason) {
  const std::string clip = Write({}, "whole.mp4");
  std::ifstream in(clip, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  struct Case {
    const char* what;
    std::string bytes;
    bool write;
  } cases[] = {
      {"text", "this is no video at all", true},
      {"an empty file", "", true},
      {"the first bytes of an MP4", whole.substr(0, 200), true},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'), true},
      // A playlist naming another file: FFmpeg would open it, but only MP4 and WebM are read.
      {"a playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + clip + "\n#EXT-X-ENDLIST\n",
       true},
      {"no file", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dataDir_ / "broken.mp4").string();
    std::filesystem::remove(path);
    if (c.write) std::ofstream(path, std::ios::binary) << c.bytes;
    auto stream = VideoStream::Open(path, 1.0f);
    RunWhile(*stream, VideoStream::State::Opening);
    EXPECT_EQ(stream->state(), VideoStream::State::Failed);
    EXPECT_FALSE(stream->error().empty());
    EXPECT_EQ(stream->picture(), nullptr);
    stream->Advance(kFrame);  // stays failed, no crash
    EXPECT_EQ(stream->state(), VideoStream::State::Failed);
  }
}

TEST_F(VideoStreamTest, AStreamDroppedPartWayStopsItsDecoder) {
  // Long enough that the decoder is waiting for room in its queue when the stream goes.
  const std::string path = Write({.frames = 240}, "long.mp4");
  for (int frames : {0, 3}) {
    auto stream = VideoStream::Open(path, 1.0f);
    for (int i = 0; i < frames; ++i) {
      RunWhile(*stream, VideoStream::State::Opening);
      stream->Advance(kFrame);
    }
    if (frames > 0) {
      EXPECT_EQ(stream->state(), VideoStream::State::Playing) << stream->error();
    }
    stream.reset();  // joins the worker; a decoder that ignored the stop would hang here
  }
}

}  // namespace
