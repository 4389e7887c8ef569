// Video playback for a build without FFmpeg: every file is refused, so callers skip their videos.
#include "platform/video/video_stream.h"

namespace {

class UnsupportedVideoStream final : public VideoStream {
 public:
  void Advance(double) override {}
  State state() const override { return State::Failed; }
  std::string error() const override { return "this build plays no videos"; }
  Sprite picture() const override { return nullptr; }
  double position() const override { return 0; }
  double duration() const override { return 0; }
  bool soundStarted() const override { return false; }
  int framesShown() const override { return 0; }
};

}  // namespace

std::unique_ptr<VideoStream> VideoStream::Open(const std::string&, float) {
  return std::make_unique<UnsupportedVideoStream>();
}
