// The MP4 box walk: into the boxes that hold tracks (and movie fragments), reading the sizes of the
// sample entries and the counts of every sample table, each held to the bytes its box holds.
#include "platform/video/video_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxDepth = 10;
constexpr int kMaxBoxes = 100000;  // a real file has a few hundred

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint64_t Be64(const uint8_t* p) { return (uint64_t{Be32(p)} << 32) | Be32(p + 4); }
uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

bool IsOneOf(std::string_view type, std::initializer_list<std::string_view> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

class Walk {
 public:
  Walk(const VideoProbe::ReadAt& read, uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

  bool Boxes(uint64_t begin, uint64_t end, int depth) {
    if (depth > kMaxDepth) return Refuse("its boxes nest deeper than any video's");
    uint64_t at = begin;
    while (at + 8 <= end) {
      if (++boxes_ > kMaxBoxes) return Refuse("it holds more boxes than any video");
      uint8_t head[16];
      if (!Read(at, head, 8)) return true;  // a cut header: FFmpeg says what is wrong
      uint64_t size = Be32(head);
      const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
      uint64_t headSize = 8;
      if (size == 1) {
        if (at + 16 > end || !Read(at + 8, head + 8, 8)) return true;
        size = Be64(head + 8);
        headSize = 16;
      } else if (size == 0) {
        size = end - at;  // to the end of the file
      }
      if (size < headSize) return Refuse("a box is shorter than its own header");
      const uint64_t boxEnd = size > end - at ? end : at + size;  // a cut last box reads as far as it goes
      if (!Box(type, at + headSize, boxEnd, depth)) return false;
      at = boxEnd;
    }
    return true;
  }

  std::string why;

 private:
  bool Box(std::string_view type, uint64_t begin, uint64_t end, int depth) {
    if (IsOneOf(type, {"moov", "trak", "mdia", "minf", "stbl", "edts", "moof", "traf", "mvex"}))
      return Boxes(begin, end, depth + 1);
    if (type == "tkhd") return TrackHeader(begin, end);
    if (type == "stsd") return SampleDescriptions(begin, end);
    if (type == "stsz") return SampleSizes(begin, end, false);
    if (type == "stz2") return SampleSizes(begin, end, true);
    if (type == "stts" || type == "ctts") return CountedRuns(begin, end);
    if (type == "trun") return FragmentRun(begin, end);
    // Tables of fixed-size entries: stsc (12 bytes), stco (4), co64 (8), stss (4), stps (4).
    if (type == "stsc") return Table(begin, end, 12);
    if (type == "stco" || type == "stss" || type == "stps") return Table(begin, end, 4);
    if (type == "co64") return Table(begin, end, 8);
    if (type == "elst") return EditList(begin, end);
    return true;
  }

  bool Read(uint64_t at, void* into, size_t n) { return at <= fileSize_ && read_(at, into, n) == n; }

  bool Refuse(std::string reason) {
    why = std::move(reason);
    return false;
  }

  bool Side(uint32_t width, uint32_t height) {
    if (width <= static_cast<uint32_t>(VideoProbe::kMaxSide) &&
        height <= static_cast<uint32_t>(VideoProbe::kMaxSide))
      return true;
    return Refuse("its pictures are " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels; at most " + std::to_string(VideoProbe::kMaxSide) + " x " +
                  std::to_string(VideoProbe::kMaxSide) + " are played");
  }

  bool Samples(uint64_t count) {
    samples_ += std::min(count, VideoProbe::kMaxSamples + 1);
    if (samples_ <= VideoProbe::kMaxSamples) return true;
    return Refuse("its tables claim more than " + std::to_string(VideoProbe::kMaxSamples) + " samples");
  }

  // A full box's entry count, and whether `entrySize`-byte entries of that count fit in it.
  bool Table(uint64_t begin, uint64_t end, uint64_t entrySize, uint64_t skip = 0) {
    uint8_t b[4];
    if (begin + 4 + skip + 4 > end || !Read(begin + 4 + skip, b, 4)) return true;
    const uint64_t count = Be32(b);
    if (count * entrySize > end - (begin + 8 + skip))
      return Refuse("a sample table claims more entries than it holds");
    return true;
  }

  // tkhd: the track's width and height (16.16 fixed point) end the box.
  bool TrackHeader(uint64_t begin, uint64_t end) {
    uint8_t b[8];
    if (end - begin < 84 || !Read(end - 8, b, 8)) return true;
    return Side(Be32(b) >> 16, Be32(b + 4) >> 16);
  }

  // stsd: each visual sample entry holds its picture's width and height at bytes 32 and 34.
  bool SampleDescriptions(uint64_t begin, uint64_t end) {
    uint8_t b[36];
    if (begin + 8 > end || !Read(begin, b, 8)) return true;
    uint64_t at = begin + 8;
    for (uint32_t i = 0, n = Be32(b + 4); i < n && at + 8 <= end; ++i) {
      if (!Read(at, b, 8)) return true;
      const uint64_t size = Be32(b);
      const std::string_view type(reinterpret_cast<const char*>(b + 4), 4);
      if (size < 8 || size > end - at) return Refuse("a sample description runs past its box");
      if (IsOneOf(type, {"avc1", "avc3", "hvc1", "hev1", "vp08", "vp09", "av01", "mp4v", "encv"}) &&
          size >= 36 && Read(at, b, 36) && !Side(Be16(b + 32), Be16(b + 34)))
        return false;
      at += size;
    }
    return true;
  }

  // stsz: one size for every sample, or a table of 4 bytes each; stz2: a table of 4 to 16 bits.
  bool SampleSizes(uint64_t begin, uint64_t end, bool compact) {
    uint8_t b[12];
    if (begin + 12 > end || !Read(begin, b, 12)) return true;
    const uint64_t count = Be32(b + 8);
    if (compact) {
      const uint64_t bits = b[7];
      if (count * bits > (end - begin - 12) * 8)
        return Refuse("a sample table claims more entries than it holds");
      return Samples(count);
    }
    const uint64_t each = Be32(b + 4);
    if (each == 0) {
      if (count * 4 > end - begin - 12) return Refuse("a sample table claims more entries than it holds");
    } else if (count > 0 && each > fileSize_ / count) {
      return Refuse("its samples would take more bytes than the file holds");
    }
    return Samples(count);
  }

  // stts and ctts: (count, value) runs; the counts add up to samples, each of which costs an
  // index entry, so they are summed against the bound.
  bool CountedRuns(uint64_t begin, uint64_t end) {
    if (!Table(begin, end, 8)) return false;
    uint8_t b[8];
    if (begin + 8 > end || !Read(begin, b, 8)) return true;
    const uint64_t runs = Be32(b + 4);
    std::vector<uint8_t> chunk;
    for (uint64_t done = 0; done < runs;) {
      const uint64_t n = std::min<uint64_t>(runs - done, 8192);
      chunk.resize(n * 8);
      if (!Read(begin + 8 + done * 8, chunk.data(), chunk.size())) return true;
      uint64_t total = 0;
      for (uint64_t i = 0; i < n; ++i) total += Be32(chunk.data() + i * 8);
      if (!Samples(total)) return false;
      done += n;
    }
    return true;
  }

  // trun: a fragment's samples, each of which may carry nothing in the file.
  bool FragmentRun(uint64_t begin, uint64_t end) {
    uint8_t b[8];
    if (begin + 8 > end || !Read(begin, b, 8)) return true;
    return Samples(Be32(b + 4));
  }

  bool EditList(uint64_t begin, uint64_t end) {
    uint8_t version = 0;
    if (begin >= end || !Read(begin, &version, 1)) return true;
    return Table(begin, end, version == 1 ? 20 : 12);
  }

  const VideoProbe::ReadAt& read_;
  const uint64_t fileSize_;
  uint64_t samples_ = 0;
  int boxes_ = 0;
};

bool LooksLikeMp4(const VideoProbe::ReadAt& read, uint64_t fileSize) {
  uint8_t head[8];
  if (fileSize < 8 || read(0, head, 8) != 8) return false;
  const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
  return IsOneOf(type, {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "styp"});
}

}  // namespace

bool VideoProbe::Check(const ReadAt& read, uint64_t fileSize, std::string& why) {
  if (!LooksLikeMp4(read, fileSize)) return true;
  Walk walk(read, fileSize);
  if (walk.Boxes(0, fileSize, 0)) return true;
  why = walk.why;
  return false;
}

bool VideoProbe::CheckFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    why = std::string("it cannot be read (") + std::strerror(errno) + ")";
    if (fd >= 0) ::close(fd);
    return false;
  }
  const ReadAt read = [fd](uint64_t offset, void* into, size_t size) -> size_t {
    size_t got = 0;
    while (got < size) {
      const ssize_t n =
          ::pread(fd, static_cast<char*>(into) + got, size - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    return got;
  };
  const bool ok = Check(read, static_cast<uint64_t>(st.st_size), why);
  ::close(fd);
  return ok;
}
