// FFmpeg's decoding functions, loaded with dlopen when the first video opens rather than with the
// program: its libraries bring some seventy more (encoders, protocols, subtitles), over 10 MB of
// mapped pages that a game playing no video never needs.
#pragma once
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Each function the decoder calls, and the library (an index into FfmpegLibrary::Sonames()) that
// holds it.
#define FRUITSPIN_FFMPEG_FUNCTIONS(X) \
  X(0, av_dict_free)                  \
  X(0, av_dict_set)                   \
  X(0, av_frame_alloc)                \
  X(0, av_frame_free)                 \
  X(0, av_frame_unref)                \
  X(0, av_log_set_level)              \
  X(0, av_strerror)                   \
  X(1, av_packet_alloc)               \
  X(1, av_packet_free)                \
  X(1, av_packet_unref)               \
  X(1, avcodec_alloc_context3)        \
  X(1, avcodec_free_context)          \
  X(1, avcodec_open2)                 \
  X(1, avcodec_parameters_to_context) \
  X(1, avcodec_receive_frame)         \
  X(1, avcodec_send_packet)           \
  X(2, av_find_best_stream)           \
  X(2, av_guess_frame_rate)           \
  X(2, av_read_frame)                 \
  X(2, avformat_alloc_context)        \
  X(2, avformat_close_input)          \
  X(2, avformat_find_stream_info)     \
  X(2, avformat_open_input)           \
  X(3, swr_alloc_set_opts2)           \
  X(3, swr_convert)                   \
  X(3, swr_free)                      \
  X(3, swr_get_out_samples)           \
  X(3, swr_init)                      \
  X(4, sws_freeContext)               \
  X(4, sws_getCachedContext)          \
  X(4, sws_scale)

struct FfmpegLibrary {
// The name declares the pointer, which no parentheses may wrap.
#define FRUITSPIN_FFMPEG_POINTER(lib, name) \
  decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  FRUITSPIN_FFMPEG_FUNCTIONS(FRUITSPIN_FFMPEG_POINTER)
#undef FRUITSPIN_FFMPEG_POINTER

  // The sonames of the versions the headers describe: avutil, avcodec, avformat, swresample,
  // swscale.
  static std::vector<std::string> Sonames();
  // Opens `sonames` (in that order, kept open for the life of the process) and finds every
  // function; false, with why in `error`, when a library or a function is missing.
  bool Load(const std::vector<std::string>& sonames, std::string& error);
  // The process's one loaded library, loaded by the first call (any thread); nullptr with why in
  // `error` when it cannot be loaded.
  static const FfmpegLibrary* Get(std::string& error);
};
