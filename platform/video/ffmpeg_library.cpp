// Loading FFmpeg's libraries on demand. The handles are never closed: FFmpeg keeps state of its
// own (codec tables, the log level) that later videos reuse.
#include "platform/video/ffmpeg_library.h"

#include <dlfcn.h>

namespace {

std::string Soname(const char* name, int major) {
  return "lib" + std::string(name) + ".so." + std::to_string(major);
}

}  // namespace

std::vector<std::string> FfmpegLibrary::Sonames() {
  return {Soname("avutil", LIBAVUTIL_VERSION_MAJOR), Soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
          Soname("avformat", LIBAVFORMAT_VERSION_MAJOR), Soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
          Soname("swscale", LIBSWSCALE_VERSION_MAJOR)};
}

bool FfmpegLibrary::Load(const std::vector<std::string>& sonames, std::string& error) {
  std::vector<void*> handles;
  for (const std::string& soname : sonames) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = "FFmpeg's " + soname + " cannot be loaded (" + (why ? why : "not found") + ")";
      return false;
    }
    handles.push_back(handle);
  }
  auto find = [&](size_t lib, const char* name) -> void* {
    void* symbol = lib < handles.size() ? dlsym(handles[lib], name) : nullptr;
    if (!symbol && error.empty())
      error =
          std::string("FFmpeg's ") + (lib < sonames.size() ? sonames[lib] : "libraries") + " has no " + name;
    return symbol;
  };
  error.clear();
#define FRUITSPIN_FFMPEG_FIND(lib, name) name = reinterpret_cast<decltype(name)>(find(lib, #name));
  FRUITSPIN_FFMPEG_FUNCTIONS(FRUITSPIN_FFMPEG_FIND)
#undef FRUITSPIN_FFMPEG_FIND
  return error.empty();
}

const FfmpegLibrary* FfmpegLibrary::Get(std::string& error) {
  struct Loaded {
    FfmpegLibrary library;
    bool ok = false;
    std::string error;
  };
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = l.library.Load(Sonames(), l.error);
    // What goes wrong with a file is reported by the caller's log line, not FFmpeg's own output.
    if (l.ok) l.library.av_log_set_level(AV_LOG_FATAL);
    return l;
  }();
  error = loaded.error;
  return loaded.ok ? &loaded.library : nullptr;
}
