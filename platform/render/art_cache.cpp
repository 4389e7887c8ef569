// The art cache's files: a small header (magic, width, height) and the rows of RGBA pixels, written
// to a temporary name and renamed into place, so a reader sees a whole entry or none.
#include "platform/render/art_cache.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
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

constexpr char kMagic[8] = {'F', 'S', 'A', 'R', 'T', '0', '0', '1'};
constexpr int kMaxSide = 8192;  // larger than any art; a header beyond it is not ours

struct Header {
  char magic[8];
  uint32_t width;
  uint32_t height;
  uint64_t textSize;  // of the SVG, a second check beside the key in the name
};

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
  std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(Key(svg, width, height)));
  return folder + "/" + name;
}

std::mutex folderMutex;
std::string& FolderSetting() {
  static std::string folder = [] {
    const char* off = std::getenv("FRUITSPIN_ART_CACHE");
    if (off && std::string(off) == "off") return std::string();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) return std::string(xdg) + "/fruitspin/art";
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
  return std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.textSize == svg.size() &&
         header.width != 0 && header.height != 0 && header.width <= kMaxSide && header.height <= kMaxSide &&
         header.width <= static_cast<uint32_t>(width) && header.height <= static_cast<uint32_t>(height);
}

}  // namespace

std::string ArtCache::Folder() {
  std::lock_guard lock(folderMutex);
  return FolderSetting();
}

void ArtCache::SetFolder(const std::string& folder) {
  std::lock_guard lock(folderMutex);
  FolderSetting() = folder;
}

bool ArtCache::Peek(const std::string& svg, int width, int height, int& pixelWidth, int& pixelHeight) {
  std::ifstream in;
  std::string path;
  Header header{};
  if (!OpenEntry(in, path, svg, width, height, header)) return false;
  // A whole entry is its header and every row; one cut short would fail when it is read.
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size != sizeof header + static_cast<uintmax_t>(header.width) * header.height * 4) return false;
  pixelWidth = static_cast<int>(header.width);
  pixelHeight = static_cast<int>(header.height);
  return true;
}

SDL_Surface* ArtCache::Load(const std::string& svg, int width, int height) {
  std::ifstream in;
  std::string path;
  Header header{};
  if (!OpenEntry(in, path, svg, width, height, header)) return nullptr;
  const int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  const size_t row = static_cast<size_t>(w) * 4;
  auto* pixels = static_cast<char*>(surface->pixels);
  for (int y = 0; y < h; ++y) {
    if (!in.read(pixels + static_cast<ptrdiff_t>(y) * surface->pitch, static_cast<std::streamsize>(row))) {
      SDL_FreeSurface(surface);  // cut short: rasterise again
      return nullptr;
    }
  }
  if (in.peek() != std::char_traits<char>::eof()) {  // longer than its header says: not ours
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool ArtCache::Store(const std::string& svg, int width, int height, const SDL_Surface* surface) {
  const std::string folder = Folder();
  if (folder.empty() || !surface || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = EntryPath(folder, svg, width, height);
  static std::atomic<unsigned> serial{0};
  const std::string temporary =
      path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial.fetch_add(1));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = static_cast<uint32_t>(surface->w);
    header.height = static_cast<uint32_t>(surface->h);
    header.textSize = svg.size();
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    const size_t row = static_cast<size_t>(surface->w) * 4;
    const auto* pixels = static_cast<const char*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
      out.write(pixels + static_cast<ptrdiff_t>(y) * surface->pitch, static_cast<std::streamsize>(row));
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  if (!ec) return true;
  fs::remove(temporary, ec);
  return false;
}
