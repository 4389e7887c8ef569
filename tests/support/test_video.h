// Short video files made by the tests with FFmpeg's encoders: H.264 in MP4 with a tone as its
// sound, or VP9 in WebM without sound. The picture is a plain field of `background` with a
// bright disc crossing it; the field turns `laterBackground` for the second half, so a decoded
// corner pixel tells which half is on screen.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Draws a clip in memory and encodes it into a finished media file in one call. WriteTestVideo
// opens the muxer and the encoders, writes the header, then sends the pictures and after them the
// tone through Encode, flushes each encoder and writes the trailer. Streams have to be added
// before the header and flushed before the trailer. A single ok flag carries a failure past the
// remaining steps, so the frees at the end still run, while Writer closes the file on every
// return.
struct TestVideo {
  bool vp9 = false;  // VP9 in WebM, else H.264 in MP4
  int width = 160, height = 90;
  int frames = 24, fps = 24;
  bool sound = true;  // a 440 Hz tone (MP4 only)
  uint32_t background = 0x2a7de1;
  uint32_t laterBackground = 0x2a7de1;
  uint32_t disc = 0xffa41c;
};

namespace test_video_detail {

struct Writer {
  AVFormatContext* out = nullptr;
  ~Writer() {
    // The file is closed through the context, so this has to come before the context is freed.
    if (out && !(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
    avformat_free_context(out);
  }
};

// Sends `frame` (null: flush) and writes every packet the encoder gives back.
inline bool Encode(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  if (avcodec_send_frame(codec, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  // Stops when the encoder wants more input or is drained; one frame in may give no packet or
  // several.
  while (avcodec_receive_packet(codec, packet) == 0) {
    // Encoder ticks become the muxer's ticks: WebM counts milliseconds, so picture 12 at 24 fps
    // goes from 12 to 500.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The call takes over the packet's data and leaves it blank, which is why one packet serves
    // the whole loop.
    if (av_interleaved_write_frame(out, packet) < 0) ok = false;
  }
  av_packet_free(&packet);
  return ok;
}

inline AVCodecContext* OpenEncoder(const char* name, AVFormatContext* out, AVStream** stream,
                                   void (*setup)(AVCodecContext*, const TestVideo&), const TestVideo& v) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (!encoder) return nullptr;
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  setup(codec, v);
  // Has to be set before the encoder opens: such containers keep the codec headers once, in the
  // file header, instead of in the packets.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  *stream = avformat_new_stream(out, nullptr);
  if (!*stream || avcodec_open2(codec, encoder, nullptr) < 0 ||
      avcodec_parameters_from_context((*stream)->codecpar, codec) < 0) {
    avcodec_free_context(&codec);
    return nullptr;
  }
  (*stream)->time_base = codec->time_base;
  return codec;
}

}  // namespace test_video_detail

// Writes the clip to `path`; false (with a reason) when an encoder is missing or a write fails.
inline bool WriteTestVideo(const std::string& path, const TestVideo& v, std::string* error) {
  using namespace test_video_detail;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter stays out of the test output
  Writer w;
  if (avformat_alloc_output_context2(&w.out, nullptr, v.vp9 ? "webm" : "mp4", path.c_str()) < 0 || !w.out)
    return fail("no muxer");
  AVStream* videoStream = nullptr;
  AVCodecContext* video = OpenEncoder(
      v.vp9 ? "libvpx-vp9" : "libx264", w.out, &videoStream,
      [](AVCodecContext* c, const TestVideo& t) {
        c->width = t.width;
        c->height = t.height;
        c->time_base = {1, t.fps};
        c->framerate = {t.fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 12;
        c->max_b_frames = 0;
        c->bit_rate = 200000;
        c->thread_count = 1;
        if (std::string(c->codec->name) == "libx264") {
          av_opt_set(c->priv_data, "preset", "ultrafast", 0);
        } else {
          av_opt_set(c->priv_data, "deadline", "realtime", 0);
          av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
          av_opt_set_int(c->priv_data, "lag-in-frames", 0, 0);
        }
      },
      v);
  if (!video) return fail(v.vp9 ? "no VP9 encoder" : "no H.264 encoder");
  AVStream* soundStream = nullptr;
  AVCodecContext* sound = nullptr;
  if (v.sound && !v.vp9) {
    sound = OpenEncoder(
        "aac", w.out, &soundStream,
        [](AVCodecContext* c, const TestVideo&) {
          c->sample_fmt = AV_SAMPLE_FMT_FLTP;
          c->sample_rate = 44100;
          c->ch_layout = AV_CHANNEL_LAYOUT_MONO;
          c->bit_rate = 64000;
          c->time_base = {1, 44100};
        },
        v);
    if (!sound) {
      // Writer does not own the encoders, so this early return frees the video one itself.
      avcodec_free_context(&video);
      return fail("no AAC encoder");
    }
  }
  // The header comes after the streams are set up, and writing it may change their time bases,
  // which Encode reads afterwards.
  bool ok =
      avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(w.out, nullptr) >= 0;

  // Pictures: RGB drawn here, converted to the encoder's YUV.
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = v.width;
  frame->height = v.height;
  ok = ok && av_frame_get_buffer(frame, 0) >= 0;
  SwsContext* toYuv = sws_getContext(v.width, v.height, AV_PIX_FMT_RGB24, v.width, v.height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgb(static_cast<size_t>(v.width) * v.height * 3);
  auto channel = [](uint32_t c, int shift) { return static_cast<uint8_t>((c >> shift) & 0xff); };
  for (int i = 0; ok && i < v.frames; ++i) {
    // The centre goes from 20% to 80% of the width: 32 to 128 at width 160, with radius 22.5 at
    // height 90, so the disc stays clear of the corners. The max avoids a division by zero in a
    // one-picture clip.
    const float cx = v.width * (0.2f + 0.6f * i / std::max(1, v.frames - 1)), cy = v.height * 0.5f;
    const float r = std::min(v.width, v.height) * 0.25f;
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) {
        const bool inDisc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
        const uint32_t c = inDisc ? v.disc : (i < v.frames / 2 ? v.background : v.laterBackground);
        uint8_t* p = rgb.data() + (static_cast<size_t>(y) * v.width + x) * 3;
        p[0] = channel(c, 16);
        p[1] = channel(c, 8);
        p[2] = channel(c, 0);
      }
    const uint8_t* src[1] = {rgb.data()};
    const int srcPitch[1] = {v.width * 3};
    // The encoder may still hold the last picture's buffer, so the frame gets a fresh one if
    // needed before it is overwritten.
    ok = av_frame_make_writable(frame) >= 0 && toYuv;
    if (!ok) break;
    sws_scale(toYuv, src, srcPitch, 0, v.height, frame->data, frame->linesize);
    frame->pts = i;
    ok = Encode(w.out, video, videoStream, frame);
  }
  ok = ok && Encode(w.out, video, videoStream, nullptr);
  sws_freeContext(toYuv);
  av_frame_free(&frame);

  if (ok && sound) {
    AVFrame* samples = av_frame_alloc();
    samples->format = AV_SAMPLE_FMT_FLTP;
    samples->sample_rate = 44100;
    samples->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    samples->nb_samples = sound->frame_size;
    ok = av_frame_get_buffer(samples, 0) >= 0;
    // 24 pictures at 24 fps give 44100 samples. The loop sends whole blocks, so with 1024 samples
    // a block it sends 44 and the sound runs 956 samples past the pictures.
    const int64_t total = static_cast<int64_t>(v.frames) * 44100 / v.fps;
    for (int64_t at = 0; ok && at < total; at += sound->frame_size) {
      ok = av_frame_make_writable(samples) >= 0;
      auto* data = reinterpret_cast<float*>(samples->data[0]);
      // The phase comes from the absolute sample number, so the tone runs on without a click
      // between blocks.
      for (int s = 0; s < sound->frame_size; ++s)
        data[s] = 0.3f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(at + s) / 44100.0f);
      samples->pts = at;
      ok = ok && Encode(w.out, sound, soundStream, samples);
    }
    ok = ok && Encode(w.out, sound, soundStream, nullptr);
    av_frame_free(&samples);
  }
  // MP4 gets its index here, so the file cannot be played without this step.
  ok = ok && av_write_trailer(w.out) >= 0;
  avcodec_free_context(&video);
  avcodec_free_context(&sound);
  return ok || fail("the clip could not be written");
}
