// A disk cache of rasterised SVG art, so that a later start reads the pixels instead of drawing the
// art again. Kept in $XDG_CACHE_HOME/fruitspin/art (or ~/.cache/fruitspin/art), compressed, and
// under a size bound: the art least recently used (that of window sizes no longer played) goes
// first. Entries are keyed by the SVG text and the pixel size, so changed art never finds a stale
// entry. Safe on worker threads.
#pragma once
#include <cstdint>
#include <string>

struct SDL_Surface;

class ArtCache {
 public:
  // The cached RGBA32 rasterisation of `svg` at width x height (caller frees), or nullptr.
  // A damaged or foreign entry reads as missing.
  static SDL_Surface* Load(const std::string& svg, int width, int height);
  // The pixel size of the cached entry for `svg` at width x height, read from its header alone
  // (a sprite's size is known before its pixels are read); false when there is no whole entry.
  static bool Peek(const std::string& svg, int width, int height, int& pixelWidth, int& pixelHeight);
  // Stores an RGBA32 surface for `svg` at width x height; a failure (false) only costs the next
  // start time.
  static bool Store(const std::string& svg, int width, int height, const SDL_Surface* surface);
  // The folder in use ("" when the cache is off: no home folder, or FRUITSPIN_ART_CACHE=off).
  static std::string Folder();
  // Uses another folder from now on ("" turns the cache off); for tests and benchmarks.
  static void SetFolder(const std::string& folder);
  // The folder's bound: a store that takes it past this trims it to three quarters of it.
  static constexpr uint64_t kDefaultLimitBytes = 32ull << 20;
  static void SetLimit(uint64_t bytes);
};
