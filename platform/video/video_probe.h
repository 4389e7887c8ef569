// A look at a downloaded video's container before FFmpeg opens it. An MP4's header says how many
// samples each track holds and how large its pictures are, and FFmpeg's MP4 reader builds an index
// of that many entries (24 bytes each) before it reads a sample: 12.9 KB claiming 80 million
// samples took 1.9 GB. Here every table is held to what the file really holds, and the picture to
// what the screen can use. Other containers (WebM) pass; their index grows only with their data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VideoProbe {
 public:
  // The widest and tallest picture accepted, in pixels.
  static constexpr int kMaxSide = 4096;
  // The most samples the tracks of one file may declare together (a 30 s clip has a few thousand).
  static constexpr uint64_t kMaxSamples = uint64_t{1} << 20;

  // Reads up to `size` bytes at `offset` into `into`; returns how many it read.
  using ReadAt = std::function<size_t(uint64_t offset, void* into, size_t size)>;

  // Whether the container of `fileSize` bytes read through `read` may be handed to FFmpeg; when
  // not, why in `why`.
  static bool Check(const ReadAt& read, uint64_t fileSize, std::string& why);
  // The same for a file on disk; a file that cannot be read is refused.
  static bool CheckFile(const std::string& path, std::string& why);
};
