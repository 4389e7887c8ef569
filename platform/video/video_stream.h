// Video playback for the engine: a file's pictures into a streaming sprite and its sound on the
// audio device, decoded ahead of the frame off the main thread. The desktop build decodes with
// FFmpeg (ffmpeg_video_stream.cpp); a build without FFmpeg links its own VideoStream::Open
// (unsupported_video_stream.cpp refuses every file).
#pragma once
#include <memory>
#include <string>

#include "platform/render/sprite.h"

class VideoStream {
 public:
  enum class State { Opening, Playing, Ended, Failed };
  virtual ~VideoStream() = default;
  // Starts opening and decoding `path`; its sound plays at `volume` (0..1, 0 plays no sound).
  // Never null: a file that cannot be played turns into State::Failed with error().
  static std::unique_ptr<VideoStream> Open(const std::string& path, float volume);

  // Main thread, once a frame: moves playback on by `seconds` and shows the picture due. Playback
  // starts (at 0, with the sound) on the first call after the first picture is decoded.
  virtual void Advance(double seconds) = 0;
  virtual State state() const = 0;
  // Why the video failed ("" while it has not).
  virtual std::string error() const = 0;
  // The picture: a streaming sprite of the video's size (scaled down to fit 1280 pixels), null
  // until playback starts.
  virtual Sprite picture() const = 0;
  // Seconds of playback so far.
  virtual double position() const = 0;
  // The video's length in seconds (0 until known).
  virtual double duration() const = 0;
  // Whether the video's sound was started.
  virtual bool soundStarted() const = 0;
  // Pictures shown so far (frames the decoder could not deliver in time are skipped).
  virtual int framesShown() const = 0;
};
