// The art cache's files: a small header (magic, width, height, how the pixels are packed) and the
// RGBA pixels, LZ4-compressed where the build has LZ4 (the web build stores them as they are),
// written to a temporary name and renamed into place, so a reader sees a whole entry or none.
// An entry's modification time is its last use; past the size bound the oldest entries go.
#include "platform/render/art_cache.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if FRUITSPIN_LZ4
#include <lz4.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr char kMagic[8] = {'F', 'S', 'A', 'R', 'T', '0', '0', '2'};
constexpr int kMaxSide = 8192;  // larger than any art; a header beyond it is not ours
constexpr const char* kSuffix = ".art";
constexpr const char* kOldSuffix = ".rgba";  // the raw entries of earlier versions, never read now

enum Packing : uint32_t { kRaw = 0, kLz4 = 1 };

struct Header {
  char magic[8];
  uint32_t width;
  uint32_t height;
  uint64_t textSize;    // of the SVG, a second check beside the key in the name
  uint32_t packing;     // Packing
  uint32_t reserved;    // 0
  uint64_t packedSize;  // bytes of pixel data after the header
};

uint64_t RawSize(const Header& h) { return static_cast<uint64_t>(h.width) * h.height * 4; }

// The most bytes an entry of this header may hold after it: its pixels, or their worst LZ4 case.
uint64_t MaxPacked(const Header& h) {
  const uint64_t raw = RawSize(h);
  return h.packing == kRaw ? raw : raw + raw / 255 + 16;
}

// FNV-1a over the SVG text and the size.
uint64_t Key(const std::string& svg, int width, int height) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(svg.data(), svg.size());
  mix(&width, sizeof width);
  mix(&height, sizeof height);
  return h;
}

std::string EntryPath(const std::string& folder, const std::string& svg, int width, int height) {
  char name[40];
  std::snprintf(name, sizeof name, "%016llx%s", static_cast<unsigned long long>(Key(svg, width, height)),
                kSuffix);
  return folder + "/" + name;
}

std::mutex folderMutex;
std::string& FolderSetting() {
  static std::string folder = [] {
    const char* off = std::getenv("FRUITSPIN_ART_CACHE");
    if (off && std::string(off) == "off") return std::string();
    // As the XDG base directory rules say, a relative XDG_CACHE_HOME is ignored: it would put
    // the cache wherever the game happened to be started.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/fruitspin/art";
    if (home && *home) return std::string(home) + "/.cache/fruitspin/art";
    return std::string();
  }();
  return folder;
}

// Opens the entry for `svg` at width x height and reads its header; false when it is missing or
// not a well-formed entry of this art (the caller then reads nothing more).
bool OpenEntry(std::ifstream& in, std::string& path, const std::string& svg, int width, int height,
               Header& header) {
  const std::string folder = ArtCache::Folder();
  if (folder.empty() || width <= 0 || height <= 0) return false;
  path = EntryPath(folder, svg, width, height);
  in.open(path, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.textSize != svg.size() ||
      header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide ||
      header.width > static_cast<uint32_t>(width) || header.height > static_cast<uint32_t>(height))
    return false;
#if FRUITSPIN_LZ4
  if (header.packing != kRaw && header.packing != kLz4) return false;
#else
  if (header.packing != kRaw) return false;
#endif
  if (header.packing == kRaw && header.packedSize != RawSize(header)) return false;
  return header.packedSize != 0 && header.packedSize <= MaxPacked(header);
}

// The folder's size bound, and what Store knows of the bytes in it (-1: not counted yet).
std::mutex boundMutex;
uint64_t limitBytes = ArtCache::kDefaultLimitBytes;
int64_t folderBytes = -1;

bool IsEntryName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, kSuffix) == 0;
}

// Under boundMutex: drops the least recently used entries until the folder holds at most three
// quarters of the bound (so the next stores do not each trim again), and removes what is not a
// current entry: the raw entries of earlier versions and temporary files a killed writer left.
void Trim(const std::string& folder) {
  struct Found {
    fs::path path;
    fs::file_time_type used;
    uint64_t size;
  };
  std::vector<Found> entries;
  uint64_t total = 0;
  std::error_code ec;
  const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    const auto size = it->file_size(ec);
    const auto used = it->last_write_time(ec);
    if (ec) continue;
    const bool old = name.size() > 5 && name.compare(name.size() - 5, 5, kOldSuffix) == 0;
    const bool leftTemporary = name.find(".tmp") != std::string::npos && used < staleBefore;
    if (old || leftTemporary) {
      fs::remove(it->path(), ec);
    } else if (IsEntryName(name)) {
      entries.push_back({it->path(), used, size});
      total += size;
    }
  }
  if (total > limitBytes) {
    std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.used < b.used; });
    for (const Found& e : entries) {
      if (total <= limitBytes / 4 * 3) break;
      if (fs::remove(e.path, ec)) total -= e.size;
    }
  }
  folderBytes = static_cast<int64_t>(total);
}

// After an entry of `bytes` was stored: counts the folder once a run, and trims it past the bound.
void Stored(const std::string& folder, uint64_t bytes) {
  std::lock_guard lock(boundMutex);
  if (folderBytes < 0) {
    Trim(folder);  // counts everything, this entry included
  } else {
    folderBytes += static_cast<int64_t>(bytes);
    if (static_cast<uint64_t>(folderBytes) > limitBytes) Trim(folder);
  }
}

// Marks an entry as just used, so the bound keeps it over the art of sizes no longer played.
void Touch(const std::string& path) { ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0); }

// The pixel data of an entry: `packed` bytes as stored, into `raw` of RawSize bytes.
bool Unpack(const Header& header, const std::vector<char>& packed, char* raw) {
  const uint64_t rawSize = RawSize(header);
  if (header.packing == kRaw) {
    std::memcpy(raw, packed.data(), rawSize);
    return true;
  }
#if FRUITSPIN_LZ4
  return LZ4_decompress_safe(packed.data(), raw, static_cast<int>(packed.size()),
                             static_cast<int>(rawSize)) == static_cast<int>(rawSize);
#else
  return false;
#endif
}

}  // namespace

std::string ArtCache::Folder() {
  std::lock_guard lock(folderMutex);
  return FolderSetting();
}

void ArtCache::SetFolder(const std::string& folder) {
  {
    std::lock_guard lock(folderMutex);
    FolderSetting() = folder;
  }
  std::lock_guard lock(boundMutex);
  folderBytes = -1;  // another folder: counted at its first store
}

bool ArtCache::Peek(const std::string& svg, int width, int height, int& pixelWidth, int& pixelHeight) {
  std::ifstream in;
  std::string path;
  Header header{};
  if (!OpenEntry(in, path, svg, width, height, header)) return false;
  // A whole entry is its header and all its packed bytes; one cut short would fail when it is read.
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size != sizeof header + header.packedSize) return false;
  pixelWidth = static_cast<int>(header.width);
  pixelHeight = static_cast<int>(header.height);
  return true;
}

SDL_Surface* ArtCache::Load(const std::string& svg, int width, int height) {
  std::ifstream in;
  std::string path;
  Header header{};
  if (!OpenEntry(in, path, svg, width, height, header)) return nullptr;
  std::vector<char> packed(header.packedSize);
  if (!in.read(packed.data(), static_cast<std::streamsize>(packed.size()))) return nullptr;  // cut short
  if (in.peek() != std::char_traits<char>::eof()) return nullptr;  // longer than its header says: not ours
  const int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  const size_t row = static_cast<size_t>(w) * 4;
  auto* pixels = static_cast<char*>(surface->pixels);
  bool whole = false;
  if (static_cast<size_t>(surface->pitch) == row) {
    whole = Unpack(header, packed, pixels);
  } else {
    std::vector<char> raw(RawSize(header));
    whole = Unpack(header, packed, raw.data());
    for (int y = 0; whole && y < h; ++y)
      std::memcpy(pixels + static_cast<ptrdiff_t>(y) * surface->pitch, raw.data() + y * row, row);
  }
  if (!whole) {  // damaged: rasterise again
    SDL_FreeSurface(surface);
    return nullptr;
  }
  Touch(path);
  return surface;
}

bool ArtCache::Store(const std::string& svg, int width, int height, const SDL_Surface* surface) {
  const std::string folder = Folder();
  if (folder.empty() || !surface || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) return false;
  // The rows end to end (as the surface holds them, unless its rows are padded), then packed.
  const size_t row = static_cast<size_t>(surface->w) * 4;
  const auto* pixels = static_cast<const char*>(surface->pixels);
  std::vector<char> raw;
  if (static_cast<size_t>(surface->pitch) != row) {
    raw.resize(row * surface->h);
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(raw.data() + y * row, pixels + static_cast<ptrdiff_t>(y) * surface->pitch, row);
    pixels = raw.data();
  }
  const int rawSize = static_cast<int>(row * surface->h);
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.width = static_cast<uint32_t>(surface->w);
  header.height = static_cast<uint32_t>(surface->h);
  header.textSize = svg.size();
  std::vector<char> packed;
#if FRUITSPIN_LZ4
  packed.resize(static_cast<size_t>(LZ4_compressBound(rawSize)));
  const int n = LZ4_compress_default(pixels, packed.data(), rawSize, static_cast<int>(packed.size()));
  if (n <= 0) return false;
  packed.resize(static_cast<size_t>(n));
  header.packing = kLz4;
#else
  packed.assign(pixels, pixels + rawSize);
  header.packing = kRaw;
#endif
  header.packedSize = packed.size();

  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = EntryPath(folder, svg, width, height);
  static std::atomic<unsigned> serial{0};
  const std::string temporary =
      path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial.fetch_add(1));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  Stored(folder, sizeof header + packed.size());
  return true;
}

void ArtCache::SetLimit(uint64_t bytes) {
  std::lock_guard lock(boundMutex);
  limitBytes = bytes;
  folderBytes = -1;  // counted again at the next store
}
