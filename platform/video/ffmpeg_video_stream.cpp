// Video playback decoded with FFmpeg (its libraries loaded by the first video). A worker thread opens the
// file, decodes the whole sound track first (promotion clips are short; the device plays it as one clip),
// then decodes pictures into a short queue ahead of playback; the main thread copies the picture due into the
// sprite.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/video/ffmpeg_library.h"
#include "platform/video/video_probe.h"
#include "platform/video/video_stream.h"

namespace {

constexpr size_t kPicturesAhead = 6;
constexpr std::chrono::seconds kHeadlessWait{1};  // the longest a headless frame waits for a picture
constexpr int kMaxSide = 1280;
constexpr double kMaxSoundSeconds = 300;  // a longer track is cut there (memory bound)
constexpr int kMaxBadPackets = 50;        // packets the decoder refuses before the file counts as broken
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";  // MP4 and WebM
constexpr const char* kMaxPixels = "16777216";                                // VideoProbe::kMaxSide squared

// FFmpeg's functions: a stream is only made once they are loaded (VideoStream::Open).
const FfmpegLibrary& Av() {
  std::string unused;
  return *FfmpegLibrary::Get(unused);
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, text, sizeof text);
  return text;
}

struct Picture {
  double time = 0;  // seconds from the start
  std::vector<uint8_t> rgba;
};

// Owns what one pass over the file opens.
struct Input {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  int stream = -1;
  ~Input() {
    Av().avcodec_free_context(&codec);
    Av().avformat_close_input(&format);
  }
};

class FfmpegVideoStream final : public VideoStream {
 public:
  FfmpegVideoStream(std::string path, float volume) : path_(std::move(path)), volume_(volume) {
    const Backend* backend = Engine::Get().backend();
    waitForDecoder_ = backend && backend->IsHeadless();
    worker_ = std::thread([this] { Run(); });
  }
  ~FfmpegVideoStream() override {
    stopFlag_ = true;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    if (voice_ >= 0) AudioDevice::Stop(voice_);
  }

  void Advance(double seconds) override;
  State state() const override { return state_; }
  std::string error() const override {
    std::lock_guard lock(mutex_);
    return error_;
  }
  Sprite picture() const override { return sprite_; }
  double position() const override { return position_; }
  double duration() const override {
    std::lock_guard lock(mutex_);
    return duration_;
  }
  bool soundStarted() const override { return voice_ >= 0; }
  int framesShown() const override { return shown_; }

 private:
  void Run();
  bool OpenInput(Input& in, AVMediaType type, std::string& why);
  void DecodeSound();
  void DecodePictures();
  bool Queue(const AVFrame* frame, const AVStream* stream);
  void Fail(const std::string& why) {
    {
      std::lock_guard lock(mutex_);
      error_ = why;
      failed_ = true;
    }
    wake_.notify_all();
  }
  static int Interrupted(void* self) {
    return static_cast<FfmpegVideoStream*>(self)->stopFlag_.load() ? 1 : 0;
  }

  const std::string path_;
  const float volume_;
  std::thread worker_;
  std::atomic<bool> stopFlag_{false};

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool failed_ = false;
  bool finished_ = false;  // every picture has been queued
  std::string error_;
  std::deque<Picture> pictures_;
  std::vector<std::vector<uint8_t>> spare_;  // shown pictures' buffers, reused by the decoder
  int width_ = 0, height_ = 0;               // of the queued pictures
  double duration_ = 0;
  double frameSeconds_ = 1.0 / 30;
  AudioClipRef sound_;
  SwsContext* scaler_ = nullptr;  // worker only

  // Main thread.
  bool waitForDecoder_ = false;
  State state_ = State::Opening;
  Sprite sprite_;
  double position_ = 0;
  double lastTime_ = 0;
  int shown_ = 0;
  int voice_ = -1;
};

bool FfmpegVideoStream::OpenInput(Input& in, AVMediaType type, std::string& why) {
  in.format = Av().avformat_alloc_context();
  if (!in.format) {
    why = "out of memory";
    return false;
  }
  in.format->interrupt_callback = {&FfmpegVideoStream::Interrupted, this};
  // The file came from the network: only the plain video containers are read, and only from the
  // file itself (a playlist or reference file could otherwise make FFmpeg open other addresses).
  AVDictionary* options = nullptr;
  Av().av_dict_set(&options, "format_whitelist", kContainers, 0);
  Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
  // What the header may make the reader keep: the index of each stream, and how much it reads
  // to find the streams.
  Av().av_dict_set(&options, "max_index_size", "1048576", 0);
  Av().av_dict_set(&options, "probesize", "2097152", 0);
  const int opened = Av().avformat_open_input(&in.format, path_.c_str(), nullptr, &options);
  Av().av_dict_free(&options);
  if (opened < 0) {
    why = "not a video file (" + AvError(opened) + ")";
    return false;
  }
  // Finding the streams decodes a picture or two: no decoder may make one larger than is played.
  std::vector<AVDictionary*> streamOptions(in.format->nb_streams, nullptr);
  for (auto& o : streamOptions) Av().av_dict_set(&o, "max_pixels", kMaxPixels, 0);
  const int found = Av().avformat_find_stream_info(in.format, streamOptions.data());
  for (auto& o : streamOptions) Av().av_dict_free(&o);
  if (found < 0) {
    why = "its streams cannot be read (" + AvError(found) + ")";
    return false;
  }
  const AVCodec* decoder = nullptr;
  in.stream = Av().av_find_best_stream(in.format, type, -1, -1, &decoder, 0);
  if (in.stream < 0 || !decoder) {
    why = type == AVMEDIA_TYPE_VIDEO ? "it has no picture stream this build can decode" : "no sound stream";
    return false;
  }
  const AVCodecParameters* params = in.format->streams[in.stream]->codecpar;
  if (params->width > VideoProbe::kMaxSide || params->height > VideoProbe::kMaxSide) {
    why = "its pictures are " + std::to_string(params->width) + " x " + std::to_string(params->height) +
          " pixels; at most " + std::to_string(VideoProbe::kMaxSide) + " x " +
          std::to_string(VideoProbe::kMaxSide) + " are played";
    return false;
  }
  in.codec = Av().avcodec_alloc_context3(decoder);
  if (!in.codec ||
      Av().avcodec_parameters_to_context(in.codec, in.format->streams[in.stream]->codecpar) < 0) {
    why = "its decoder cannot be set up";
    return false;
  }
  in.codec->thread_count = 2;
  in.codec->max_pixels = static_cast<int64_t>(VideoProbe::kMaxSide) * VideoProbe::kMaxSide;
  if (int e = Av().avcodec_open2(in.codec, decoder, nullptr); e < 0) {
    why = std::string("the ") + decoder->name + " decoder refused it (" + AvError(e) + ")";
    return false;
  }
  return true;
}

// The whole sound track as one mono 44.1 kHz clip; a file without sound (or with a broken one)
// simply plays silent.
void FfmpegVideoStream::DecodeSound() {
  Input in;
  std::string why;
  if (!OpenInput(in, AVMEDIA_TYPE_AUDIO, why)) return;
  SwrContext* resampler = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (Av().swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_S16, AudioClip::kSampleRate,
                               &in.codec->ch_layout, in.codec->sample_fmt, in.codec->sample_rate, 0,
                               nullptr) < 0 ||
      Av().swr_init(resampler) < 0) {
    Av().swr_free(&resampler);
    return;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = "video:" + path_.substr(path_.find_last_of('/') + 1);
  const size_t limit = static_cast<size_t>(kMaxSoundSeconds * AudioClip::kSampleRate);
  AVPacket* packet = Av().av_packet_alloc();
  AVFrame* frame = Av().av_frame_alloc();
  auto drain = [&] {
    while (Av().avcodec_receive_frame(in.codec, frame) == 0) {
      const int room = Av().swr_get_out_samples(resampler, frame->nb_samples);
      if (room <= 0) continue;
      const size_t at = clip->samples.size();
      clip->samples.resize(at + static_cast<size_t>(room));
      uint8_t* out = reinterpret_cast<uint8_t*>(clip->samples.data() + at);
      const int got = Av().swr_convert(resampler, &out, room,
                                       const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      clip->samples.resize(at + static_cast<size_t>(std::max(got, 0)));
    }
  };
  while (!stopFlag_ && clip->samples.size() < limit && Av().av_read_frame(in.format, packet) >= 0) {
    if (packet->stream_index == in.stream && Av().avcodec_send_packet(in.codec, packet) >= 0) drain();
    Av().av_packet_unref(packet);
  }
  Av().avcodec_send_packet(in.codec, nullptr);
  drain();
  if (clip->samples.size() > limit) clip->samples.resize(limit);
  Av().av_frame_free(&frame);
  Av().av_packet_free(&packet);
  Av().swr_free(&resampler);
  if (clip->samples.empty()) return;
  std::lock_guard lock(mutex_);
  sound_ = std::move(clip);
}

// Scales one decoded picture to RGBA and waits for room in the queue; false when told to stop.
bool FfmpegVideoStream::Queue(const AVFrame* frame, const AVStream* stream) {
  if (frame->width <= 0 || frame->height <= 0) return true;
  if (width_ == 0) {
    const double fit = std::min(1.0, static_cast<double>(kMaxSide) / std::max(frame->width, frame->height));
    std::lock_guard lock(mutex_);
    width_ = std::max(2, static_cast<int>(std::lround(frame->width * fit)));
    height_ = std::max(2, static_cast<int>(std::lround(frame->height * fit)));
  }
  // A stream may change size part way; every picture is scaled to the first one's size.
  scaler_ = Av().sws_getCachedContext(scaler_, frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), width_, height_,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return true;
  Picture picture;
  {
    // Reusing a buffer spares both threads a large allocation and its release every picture.
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      picture.rgba = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  picture.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {width_ * 4, 0, 0, 0};
  Av().sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, pitches);
  const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const int64_t pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? start : frame->best_effort_timestamp;
  picture.time = std::max(0.0, static_cast<double>(pts - start) * av_q2d(stream->time_base));
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return stop_ || pictures_.size() < kPicturesAhead; });
  if (stop_) return false;
  duration_ = std::max(duration_, picture.time + frameSeconds_);
  pictures_.push_back(std::move(picture));
  lock.unlock();
  wake_.notify_all();
  return true;
}

void FfmpegVideoStream::DecodePictures() {
  Input in;
  std::string why;
  if (!OpenInput(in, AVMEDIA_TYPE_VIDEO, why)) {
    Fail(why);
    return;
  }
  const AVStream* stream = in.format->streams[in.stream];
  const AVRational rate = Av().av_guess_frame_rate(in.format, in.format->streams[in.stream], nullptr);
  {
    std::lock_guard lock(mutex_);
    if (rate.num > 0 && rate.den > 0) frameSeconds_ = av_q2d(av_inv_q(rate));
    if (in.format->duration > 0) duration_ = static_cast<double>(in.format->duration) / AV_TIME_BASE;
  }
  AVPacket* packet = Av().av_packet_alloc();
  AVFrame* frame = Av().av_frame_alloc();
  int queued = 0, badPackets = 0;
  bool going = true;
  auto drain = [&] {
    while (going && Av().avcodec_receive_frame(in.codec, frame) == 0) {
      going = Queue(frame, stream);
      ++queued;
      Av().av_frame_unref(frame);
    }
  };
  while (going && badPackets < kMaxBadPackets && Av().av_read_frame(in.format, packet) >= 0) {
    if (packet->stream_index == in.stream) {
      if (Av().avcodec_send_packet(in.codec, packet) < 0)
        ++badPackets;  // a damaged packet: the decoder picks up again at the next good one
      drain();
    }
    Av().av_packet_unref(packet);
  }
  if (going) {
    Av().avcodec_send_packet(in.codec, nullptr);
    drain();
  }
  Av().av_frame_free(&frame);
  Av().av_packet_free(&packet);
  if (!going) return;
  if (queued == 0) {
    Fail(badPackets > 0 ? "its pictures cannot be decoded" : "it holds no picture");
    return;
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
}

void FfmpegVideoStream::Run() {
  // Before FFmpeg reads the header: a header's claims decide what its reader allocates.
  if (std::string why; !VideoProbe::CheckFile(path_, why)) {
    Fail(why);
    return;
  }
  DecodeSound();
  DecodePictures();
  Av().sws_freeContext(scaler_);
  scaler_ = nullptr;
}

void FfmpegVideoStream::Advance(double seconds) {
  if (state_ == State::Ended || state_ == State::Failed) return;
  Picture due;
  bool haveDue = false, done = false;
  int width = 0, height = 0;
  AudioClipRef sound;
  {
    std::unique_lock lock(mutex_);
    // Headless, game time runs far ahead of the wall clock: each frame waits (a bounded while) for
    // the decoder to reach the picture due, so every picture is shown. In a window late pictures
    // are skipped to keep up with the sound.
    if (waitForDecoder_) {
      const double target = state_ == State::Opening ? 0.0 : position_ + std::max(0.0, seconds);
      wake_.wait_for(lock, kHeadlessWait, [&] {
        return failed_ || finished_ || pictures_.size() >= kPicturesAhead ||
               (!pictures_.empty() && pictures_.back().time >= target);
      });
    }
    if (failed_) {
      state_ = State::Failed;
    } else if (state_ == State::Opening) {
      if (pictures_.empty()) return;  // still opening
      state_ = State::Playing;
      position_ = 0;
      sound = sound_;
    } else if (!(waitForDecoder_ && pictures_.empty() && !finished_)) {
      position_ += std::max(0.0, seconds);
    }
    // The first picture shows at once; after that the latest whose time has come (the ones before
    // it were not shown in time and are skipped).
    while (state_ == State::Playing && !pictures_.empty() &&
           (pictures_.front().time <= position_ || (shown_ == 0 && !haveDue))) {
      if (haveDue) spare_.push_back(std::move(due.rgba));
      due = std::move(pictures_.front());
      pictures_.pop_front();
      haveDue = true;
    }
    width = width_;
    height = height_;
    done = finished_ && pictures_.empty() && position_ >= std::max(duration_, lastTime_ + frameSeconds_);
  }
  wake_.notify_all();
  if (state_ == State::Failed) {
    if (voice_ >= 0) AudioDevice::Stop(voice_);
    voice_ = -1;
    return;
  }
  if (sound && volume_ > 0.0f) voice_ = AudioDevice::Play(sound, volume_, false);
  if (haveDue) {
    if (!sprite_) sprite_ = SpriteLibrary::Streaming("video:" + path_, width, height);
    if (sprite_ && sprite_->surface && due.rgba.size() == static_cast<size_t>(width) * height * 4) {
      SDL_Surface* s = sprite_->surface;
      for (int y = 0; y < height; ++y)
        std::copy_n(due.rgba.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4,
                    static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      ++sprite_->revision;
    }
    lastTime_ = due.time;
    ++shown_;
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(due.rgba));
  }
  if (done) {
    state_ = State::Ended;
    if (voice_ >= 0) AudioDevice::Stop(voice_);
  }
}

// What plays when FFmpeg's libraries are missing from this machine: nothing, and it says why.
class RefusedVideoStream final : public VideoStream {
 public:
  explicit RefusedVideoStream(std::string why) : why_(std::move(why)) {}
  void Advance(double) override {}
  State state() const override { return State::Failed; }
  std::string error() const override { return why_; }
  Sprite picture() const override { return nullptr; }
  double position() const override { return 0; }
  double duration() const override { return 0; }
  bool soundStarted() const override { return false; }
  int framesShown() const override { return 0; }

 private:
  const std::string why_;
};

}  // namespace

std::unique_ptr<VideoStream> VideoStream::Open(const std::string& path, float volume) {
  std::string why;
  if (!FfmpegLibrary::Get(why)) return std::make_unique<RefusedVideoStream>(why);
  return std::make_unique<FfmpegVideoStream>(path, volume);
}
