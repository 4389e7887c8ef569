// FFmpeg's libraries opened on demand: the versions the headers name load with every function,
// and a missing library or function is turned away with a reason that names it.
#include "platform/video/ffmpeg_library.h"

#include <gtest/gtest.h>

namespace {

TEST(FfmpegLibraryTest, TheHeadersVersionsLoadWithEveryFunction) {
  FfmpegLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(FfmpegLibrary::Sonames(), error)) << error;
  EXPECT_EQ(error, "");
  // The pointers reach the real functions: a frame is made and freed, an error code read.
  AVFrame* frame = library.av_frame_alloc();
  ASSERT_NE(frame, nullptr);
  library.av_frame_free(&frame);
  EXPECT_EQ(frame, nullptr);
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  EXPECT_EQ(library.av_strerror(AVERROR_EOF, text, sizeof text), 0);
  EXPECT_STRNE(text, "");
  EXPECT_NE(library.sws_scale, nullptr);
  EXPECT_NE(library.swr_convert, nullptr);

  std::string again;
  const FfmpegLibrary* shared = FfmpegLibrary::Get(again);
  ASSERT_NE(shared, nullptr) << again;
  EXPECT_EQ(shared, FfmpegLibrary::Get(again)) << "loaded once for the process";
}

TEST(FfmpegLibraryTest, AMissingLibraryOrFunctionIsTurnedAwayByName) {
  struct Case {
    const char* what;
    std::vector<std::string> sonames;
    const char* named;  // what the reason must mention
  };
  std::vector<std::string> wrongFirst = FfmpegLibrary::Sonames();
  wrongFirst[0] = "libz.so.1";  // loads, but holds none of avutil's functions
  std::vector<std::string> missingLast = FfmpegLibrary::Sonames();
  missingLast.back() = "libswscale.so.999";
  const Case cases[] = {
      {"a library that is not installed", missingLast, "libswscale.so.999"},
      {"a library without the functions", wrongFirst, "av_dict_free"},
      {"fewer libraries than the functions need", {FfmpegLibrary::Sonames()[0]}, "av_packet_alloc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FfmpegLibrary library;
    std::string error;
    EXPECT_FALSE(library.Load(c.sonames, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
