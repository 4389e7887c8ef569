// Sprites: SVG rasterising (safe on worker threads), the name registry and the placeholder checker.
// Textures are made on the main thread when a sprite is first drawn (see renderer.cpp).
#include "platform/render/sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/render/art_cache.h"
#include "platform/render/svg_size.h"

namespace {

// These live until the process ends (never destroyed), because sprites held in other statics may
// be released after them during exit.
std::mutex& RegistryMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::unordered_map<std::string, Sprite>& Registry() {
  static auto* r = new std::unordered_map<std::string, Sprite>;
  return *r;
}
// Names already reported, so a broken asset fills the log with one line, not one per frame.
std::unordered_set<std::string>& Reported() {
  static auto* r = new std::unordered_set<std::string>;
  return *r;
}
// Sprites that hold at least one texture; lets a closing back end release its textures.
std::mutex& TexturedMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::set<const SpriteData*>& Textured() {
  static auto* s = new std::set<const SpriteData*>;
  return *s;
}

void ReportOnce(const std::string& key, const std::string& line) {
  {
    std::lock_guard lock(RegistryMutex());
    if (!Reported().insert(key).second) return;
  }
  Log::Error(line);
}

// A magenta/black checker of the asked size, so missing art is obvious on screen.
SDL_Surface* MakeChecker(int width, int height) {
  width = width > 0 ? width : 64;
  height = height > 0 ? height : 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const int cell = std::max(4, std::min(width, height) / 8);
  const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  for (int y = 0; y < height; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < width; ++x) row[x] = ((x / cell + y / cell) % 2 == 0) ? magenta : black;
  }
  return s;
}

Sprite MakePlaceholder(const std::string& name, int width, int height) {
  auto sprite = std::make_shared<SpriteData>();
  sprite->name = name;
  sprite->surface = MakeChecker(width, height);
  sprite->width = sprite->surface ? sprite->surface->w : 0;
  sprite->height = sprite->surface ? sprite->surface->h : 0;
  sprite->placeholder = true;
  return sprite;
}

// The root element ends: either </svg> or a self-closing <svg ... />.
bool IsClosed(const std::string& svg) {
  if (svg.find("</svg>") != std::string::npos) return true;
  const size_t open = svg.find("<svg");
  const size_t end = svg.find('>', open);
  return end != std::string::npos && end > 0 && svg[end - 1] == '/';
}

bool HasVisiblePixel(const SDL_Surface* s);
// Pixels of `svg` at width x height kept by the window's first warming, or nullptr (see below).
SDL_Surface* TakeHanded(const std::string& svg, int width, int height);

// What a sprite's pixels cover (RGBA32 keeps alpha in the fourth byte of every pixel): whether
// every pixel has full alpha, and how far from the centre pixels with any alpha lie, in widths and
// heights (each pixel's far edge, and a texel more that filtering can smear outwards). Rows hold
// their farthest pixels at their ends, so each row is read from both ends inwards; opaque art
// reaches its corners, with no second pass.
void MeasureCoverage(const SpriteData& sprite, const SDL_Surface* s) {
  sprite.opaque = true;
  for (int y = 0; y < s->h && sprite.opaque; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[x * 4 + 3] != 255) {
        sprite.opaque = false;
        break;
      }
  }
  const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
  auto reachOf = [w, h](int x, int y) {
    const float du = (std::fabs(static_cast<float>(x) + 0.5f - w / 2) + 1.5f) / w;
    const float dv = (std::fabs(static_cast<float>(y) + 0.5f - h / 2) + 1.5f) / h;
    return std::sqrt(du * du + dv * dv);
  };
  if (s->w <= 0 || s->h <= 0) {
    sprite.reach = 0.0f;
    return;
  }
  if (sprite.opaque) {
    sprite.reach = reachOf(0, 0);
    return;
  }
  float reach = 0.0f;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    int left = 0;
    while (left < s->w && row[left * 4 + 3] == 0) ++left;
    if (left == s->w) continue;
    int right = s->w - 1;
    while (row[right * 4 + 3] == 0) --right;
    reach = std::max({reach, reachOf(left, y), reachOf(right, y)});
  }
  sprite.reach = reach;
}

std::atomic<float> gArtScale{1.0f};

int ScaledSide(int side, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
}
std::atomic<bool> gReleasePixels{false};
bool gPadPowerOfTwo = true;

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A copy of `s` one texel wider where its width is a power of two, and one taller where its height
// is, the last column and row repeated; nullptr when neither side is (or the copy fails). Drawn
// from its own rectangle, the copy samples exactly as the original clamped at its edges does.
SDL_Surface* PaddedOffPowerOfTwo(const SDL_Surface* s) {
  const int padW = PowerOfTwo(s->w) ? 1 : 0, padH = PowerOfTwo(s->h) ? 1 : 0;
  if (padW + padH == 0 || s->format->BytesPerPixel != 4) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w + padW, s->h + padH, 32, s->format->format);
  if (!out) return nullptr;
  const size_t row = static_cast<size_t>(s->w) * 4;
  for (int y = 0; y < out->h; ++y) {
    const auto* from =
        static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(std::min(y, s->h - 1)) * s->pitch;
    auto* to = static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch;
    std::memcpy(to, from, row);
    if (padW) std::memcpy(to + row, from + row - 4, 4);
  }
  return out;
}

// The text of assets/<relativePath>, or false when it cannot be read.
bool ReadAssetText(const std::string& relativePath, std::string& text) {
  std::ifstream in(Resources::AssetPath(relativePath), std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Threads that rasterise art together: the cores but one (the main thread's), eight at most.
size_t WorkerCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 8);
}

// The SVG drawn at width x height as RGBA32, or nullptr when it draws nothing.
SDL_Surface* Rasterise(const std::string& svg, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  // SDL_image draws SVG as RGBA32 already: a copy would only double the pixels while they are read.
  SDL_Surface* rgba = raw;
  if (raw && raw->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  // A malformed document comes back as nothing or as a fully transparent surface.
  if (rgba && (rgba->w <= 0 || rgba->h <= 0 || !HasVisiblePixel(rgba))) {
    SDL_FreeSurface(rgba);
    rgba = nullptr;
  }
  return rgba;
}

// Destroys the sprite's textures and scaled copies made for `renderer`; true when it had a texture.
bool DropTextures(const SpriteData& sprite, SDL_Renderer* renderer) {
  std::erase_if(sprite.scaled, [&](const SpriteData::ScaledTexture& copy) {
    if (copy.renderer != renderer) return false;
    SDL_DestroyTexture(copy.texture);
    return true;
  });
  auto it = sprite.textures.find(renderer);
  if (it == sprite.textures.end()) return false;
  SDL_DestroyTexture(it->second);
  sprite.textures.erase(it);
  return true;
}

bool SoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

bool HasVisiblePixel(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      if (a != 0) return true;
    }
  }
  return false;
}

}  // namespace

uint64_t SpriteData::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

SpriteData::~SpriteData() {
  {
    std::lock_guard lock(TexturedMutex());
    Textured().erase(this);
  }
  for (auto& [renderer, texture] : textures) SDL_DestroyTexture(texture);
  for (auto& copy : scaled) SDL_DestroyTexture(copy.texture);
  if (surface) SDL_FreeSurface(surface);
}

Sprite SpriteLibrary::FromSvg(const std::string& name, const std::string& svg, int width, int height) {
  // The rasteriser crashes on empty input, draws nothing useful for non-SVG text and leaks on a
  // truncated document, so those are turned away before it sees them.
  if (svg.find("<svg") == std::string::npos) {
    ReportOnce("svg:" + name, "Sprite '" + name +
                                  "': the art is not SVG text (no <svg> element); check the file or the "
                                  "generator. Drawing a placeholder.");
    return MakePlaceholder(name, width, height);
  }
  if (!IsClosed(svg)) {
    ReportOnce("svg:" + name,
               "Sprite '" + name +
                   "': the SVG is cut short (no closing </svg>); check the file. Drawing a placeholder.");
    return MakePlaceholder(name, width, height);
  }
  if (width <= 0 || height <= 0) {
    ReportOnce("size:" + name, "Sprite '" + name + "': asked for " + std::to_string(width) + "x" +
                                   std::to_string(height) +
                                   " pixels; give a positive size. Drawing a placeholder.");
    return MakePlaceholder(name, 64, 64);
  }
  // At the art scale: the cache holds each size apart, keyed by the SVG text and the pixel size.
  const float scale = ArtScale();
  const int w = ScaledSide(width, scale), h = ScaledSide(height, scale);
  Sprite sprite;
  int cachedW = 0, cachedH = 0;
  if (gReleasePixels && ArtCache::Peek(svg, w, h, cachedW, cachedH)) {
    // Pixels on first use: the size is all layout needs until the sprite is drawn.
    sprite = std::make_shared<SpriteData>();
    sprite->name = name;
    sprite->width = cachedW;
    sprite->height = cachedH;
  } else if (gReleasePixels && SvgPixelSize(svg, w, h, cachedW, cachedH)) {
    // Not drawn yet: its size comes from the SVG's own header and it is rasterised when first
    // drawn, or beforehand by WarmCache; the pixels it gets then have the last word on its size.
    sprite = std::make_shared<SpriteData>();
    sprite->name = name;
    sprite->width = cachedW;
    sprite->height = cachedH;
    sprite->resized = true;
  } else {
    SDL_Surface* rgba = gReleasePixels ? nullptr : ArtCache::Load(svg, w, h);
    if (!rgba) {
      rgba = Rasterise(svg, w, h);
      if (!rgba) {
        ReportOnce("svg:" + name, "Sprite '" + name +
                                      "': the SVG could not be drawn (malformed or empty); check that it is "
                                      "well-formed and has visible shapes. Drawing a placeholder.");
        return MakePlaceholder(name, width, height);
      }
      const bool stored = ArtCache::Store(svg, w, h, rgba);
      sprite = FromSurface(name, rgba);
      // Once stored, the first draw reads the pixels back: art that is never drawn keeps none.
      if (stored && gReleasePixels) {
        SDL_FreeSurface(sprite->surface);
        sprite->surface = nullptr;
      }
    } else {
      sprite = FromSurface(name, rgba);
    }
  }
  sprite->scale = scale;
  sprite->svg = svg;
  sprite->askedWidth = w;
  sprite->askedHeight = h;
  sprite->fullWidth = width;
  sprite->fullHeight = height;
  return sprite;
}

void SpriteLibrary::SetArtScale(float scale) {
  gArtScale = std::isfinite(scale) && scale > 0.0f ? std::min(scale, 1.0f) : 1.0f;
}

float SpriteLibrary::ArtScale() { return gArtScale; }

void SpriteLibrary::SetReleasePixels(bool release) { gReleasePixels = release; }

void SpriteLibrary::SetPadPowerOfTwo(bool pad) { gPadPowerOfTwo = pad; }

bool SpriteLibrary::ReleasingPixels() { return gReleasePixels; }

bool SpriteLibrary::EnsureSurface(const SpriteData& sprite) {
  if (sprite.surface) return true;
  if (sprite.svg.empty()) return false;
  SDL_Surface* rgba = TakeHanded(sprite.svg, sprite.askedWidth, sprite.askedHeight);
  if (!rgba) rgba = ArtCache::Load(sprite.svg, sprite.askedWidth, sprite.askedHeight);
  const bool cached = rgba != nullptr;
  if (!rgba) rgba = Rasterise(sprite.svg, sprite.askedWidth, sprite.askedHeight);
  // The same SVG at the same size draws the same pixels; anything else is not this sprite (unless
  // it was rasterised again at another scale, whose pixels set its new size).
  if (rgba && !sprite.resized && (rgba->w != sprite.width || rgba->h != sprite.height)) {
    SDL_FreeSurface(rgba);
    rgba = nullptr;
  }
  if (!rgba && sprite.resized && !sprite.placeholder && sprite.textures.empty()) {
    // Art sized from its header that turns out not to draw: the checker stands in, as it does for
    // art that fails when it is loaded.
    ReportOnce("svg:" + sprite.name,
               "Sprite '" + sprite.name +
                   "': the SVG could not be drawn (malformed or empty); check that it is "
                   "well-formed and has visible shapes. Drawing a placeholder.");
    sprite.placeholder = true;
  }
  if (!rgba && sprite.placeholder) rgba = MakeChecker(sprite.width, sprite.height);
  if (!rgba) {
    ReportOnce("reload:" + sprite.name, "Sprite '" + sprite.name + "': its pixels could not be made again.");
    return false;
  }
  if (sprite.placeholder) {
    sprite.surface = rgba;
    MeasureCoverage(sprite, rgba);
    return true;
  }
  if (!cached) ArtCache::Store(sprite.svg, sprite.askedWidth, sprite.askedHeight, rgba);
  if (sprite.resized) {
    sprite.width = rgba->w;
    sprite.height = rgba->h;
    sprite.resized = false;
  }
  sprite.surface = rgba;
  MeasureCoverage(sprite, rgba);
  return true;
}

void SpriteLibrary::EnsureSurfaces(const std::vector<const SpriteData*>& sprites) {
#ifdef __EMSCRIPTEN__  // the page has no threads
  for (const SpriteData* sprite : sprites) EnsureSurface(*sprite);
#else
  const size_t kWorkers = WorkerCount();
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < sprites.size(); i = next++) EnsureSurface(*sprites[i]);
  };
  std::vector<std::thread> helpers;
  for (size_t w = 1; w < std::min(kWorkers, sprites.size()); ++w)
    helpers.emplace_back([&work] {
      work();
      SDL_TLSCleanup();  // SDL keeps its error text per thread; these threads are not SDL's
    });
  work();
  for (auto& t : helpers) t.join();
#endif
}

namespace {
// The cache warming under way: copies of what to draw (the sprites themselves may change on the
// main thread meanwhile) and the threads drawing them.
struct Warming {
  struct Item {
    std::string svg;
    int width, height;
    SDL_Surface* kept = nullptr;  // its pixels, when they are kept for the sprite's first draw
  };
  std::vector<Item> items;
  bool keep = false;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  Warming() = default;
  Warming(const Warming&) = delete;
  Warming& operator=(const Warming&) = delete;
  ~Warming() {
    for (Item& item : items)
      if (item.kept) SDL_FreeSurface(item.kept);
  }
};
Warming*& CurrentWarming() {
  static Warming* warming = nullptr;
  return warming;
}

#ifndef __EMSCRIPTEN__
void Warm(Warming& warming, bool background) {
  // Below the main thread and the GL rasteriser's threads: this only saves a later first draw.
  if (background) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
  for (size_t i = warming.next++; i < warming.items.size() && !warming.stop; i = warming.next++) {
    Warming::Item& item = warming.items[i];
    int w = 0, h = 0;
    if (warming.keep) {
      item.kept = ArtCache::Load(item.svg, item.width, item.height);
      if (item.kept) continue;
    } else if (ArtCache::Peek(item.svg, item.width, item.height, w, h)) {
      continue;  // drawn meanwhile
    }
    if (SDL_Surface* rgba = Rasterise(item.svg, item.width, item.height)) {
      ArtCache::Store(item.svg, item.width, item.height, rgba);
      if (warming.keep)
        item.kept = rgba;
      else
        SDL_FreeSurface(rgba);
    }
  }
  SDL_TLSCleanup();  // SDL keeps its error text per thread; these threads are not SDL's
}
#endif

// Pixels a warming kept for sprites not made yet, taken by their first EnsureSurface.
std::mutex& HandedMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<Warming::Item>& Handed() {
  static auto* items = new std::vector<Warming::Item>;
  return *items;
}
SDL_Surface* TakeHanded(const std::string& svg, int width, int height) {
  std::lock_guard lock(HandedMutex());
  auto& handed = Handed();
  for (auto it = handed.begin(); it != handed.end(); ++it)
    if (it->width == width && it->height == height && it->svg == svg) {
      SDL_Surface* surface = it->kept;
      handed.erase(it);
      return surface;
    }
  return nullptr;
}
void FreeHanded() {
  std::lock_guard lock(HandedMutex());
  for (Warming::Item& item : Handed()) SDL_FreeSurface(item.kept);
  Handed().clear();
}

// Starts threads drawing `warming`'s items (the page, without threads, has its art drawn as shown).
void StartWarming(std::unique_ptr<Warming> warming, size_t threads, bool background) {
  if (warming->items.empty()) return;
#ifndef __EMSCRIPTEN__
  threads = std::min(threads, warming->items.size());
  for (size_t t = 0; t < threads; ++t)
    warming->threads.emplace_back([w = warming.get(), background] { Warm(*w, background); });
  CurrentWarming() = warming.release();
#else
  (void)threads;
  (void)background;
#endif
}
}  // namespace

void SpriteLibrary::WarmFiles(const std::vector<ArtFile>& files, float scale) {
  StopWarming();
  auto warming = std::make_unique<Warming>();
  for (const ArtFile& file : files) {
    std::string svg;
    // What cannot be read is reported by its sprite when that is made.
    if (file.width <= 0 || file.height <= 0 || !ReadAssetText(file.relativePath, svg)) continue;
    warming->items.push_back({std::move(svg), ScaledSide(file.width, scale), ScaledSide(file.height, scale)});
  }
  // Their pixels are kept for the first frame, which draws them shortly after.
  warming->keep = true;
  StartWarming(std::move(warming), WorkerCount(), false);
}

void SpriteLibrary::FinishWarming() {
  Warming* warming = CurrentWarming();
  if (!warming) return;
  for (auto& t : warming->threads) t.join();
  {
    std::lock_guard lock(HandedMutex());
    for (Warming::Item& item : warming->items)
      if (item.kept)
        Handed().push_back({std::move(item.svg), item.width, item.height, std::exchange(item.kept, nullptr)});
  }
  delete warming;
  CurrentWarming() = nullptr;
}

void SpriteLibrary::WarmCache() {
  StopWarming();                // kept pixels nothing took by now were not for this window
  if (!gReleasePixels) return;  // everything was drawn, and stored, as it was loaded
  auto warming = std::make_unique<Warming>();
  {
    std::lock_guard lock(RegistryMutex());
    for (const auto& [name, sprite] : Registry())
      if (sprite && sprite->resized && !sprite->surface && !sprite->svg.empty() && !sprite->placeholder)
        warming->items.push_back({sprite->svg, sprite->askedWidth, sprite->askedHeight});
  }
  // The largest first: they cost a later first draw the most.
  std::sort(warming->items.begin(), warming->items.end(), [](const auto& a, const auto& b) {
    return static_cast<long>(a.width) * a.height > static_cast<long>(b.width) * b.height;
  });
  constexpr size_t kThreads = 2;  // few, so the surfaces drawn at once stay few
  StartWarming(std::move(warming), kThreads, true);
}

void SpriteLibrary::StopWarming() {
  FreeHanded();
  Warming* warming = CurrentWarming();
  if (!warming) return;
  warming->stop = true;
  for (auto& t : warming->threads) t.join();
  delete warming;
  CurrentWarming() = nullptr;
}

int SpriteLibrary::Rescale(float scale, float ratio) {
  SetArtScale(scale);
  scale = ArtScale();
  std::vector<Sprite> sprites;
  {
    std::lock_guard lock(RegistryMutex());
    for (const auto& [name, sprite] : Registry())
      if (sprite && !sprite->svg.empty() && sprite->fullWidth > 0) sprites.push_back(sprite);
  }
  int rescaled = 0;
  for (const Sprite& sprite : sprites) {
    if (sprite->scale <= 0.0f || (scale / sprite->scale <= ratio && sprite->scale / scale <= ratio)) continue;
    std::vector<SDL_Renderer*> renderers;
    for (const auto& [renderer, texture] : sprite->textures) renderers.push_back(renderer);
    for (const auto& copy : sprite->scaled) renderers.push_back(copy.renderer);
    for (SDL_Renderer* renderer : renderers) DropTextures(*sprite, renderer);
    if (sprite->surface) SDL_FreeSurface(sprite->surface);
    sprite->surface = nullptr;
    // The aspect stays: layout reads the size before the new pixels come.
    const float by = scale / sprite->scale;
    sprite->width = ScaledSide(sprite->width, by);
    sprite->height = ScaledSide(sprite->height, by);
    sprite->askedWidth = ScaledSide(sprite->fullWidth, scale);
    sprite->askedHeight = ScaledSide(sprite->fullHeight, scale);
    sprite->scale = scale;
    sprite->resized = true;
    ++rescaled;
  }
  return rescaled;
}

int SpriteLibrary::ReleaseUnused(SDL_Renderer* renderer, long before) {
  std::lock_guard lock(TexturedMutex());
  int released = 0;
  for (const SpriteData* sprite : Textured()) {
    if (sprite->lastDrawn >= before || (!sprite->surface && sprite->svg.empty())) continue;
    if (DropTextures(*sprite, renderer)) ++released;
  }
  return released;
}

Sprite SpriteLibrary::LoadSvgFile(const std::string& name, const std::string& relativePath, int width,
                                  int height) {
  std::string svg;
  if (!ReadAssetText(relativePath, svg)) {
    ReportOnce("file:" + name, "Sprite '" + name + "': cannot read " + Resources::AssetPath(relativePath) +
                                   "; check the path under assets/. Drawing a placeholder.");
    return MakePlaceholder(name, width, height);
  }
  return FromSvg(name, svg, width, height);
}

Sprite SpriteLibrary::FromSurface(const std::string& name, SDL_Surface* surface) {
  if (!surface) {
    ReportOnce("surface:" + name, "Sprite '" + name + "': no image was given. Drawing a placeholder.");
    return MakePlaceholder(name, 64, 64);
  }
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted) return MakePlaceholder(name, 64, 64);
    surface = converted;
  }
  auto sprite = std::make_shared<SpriteData>();
  sprite->name = name;
  sprite->surface = surface;
  sprite->width = surface->w;
  sprite->height = surface->h;
  MeasureCoverage(*sprite, surface);
  return sprite;
}

Sprite SpriteLibrary::Streaming(const std::string& name, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
  Sprite sprite = FromSurface(name, surface);
  sprite->streaming = true;
  return sprite;
}

void SpriteLibrary::Add(const std::string& name, Sprite sprite) {
  std::lock_guard lock(RegistryMutex());
  Registry()[name] = std::move(sprite);
}

Sprite SpriteLibrary::Get(const std::string& name) {
  {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second) return it->second;
  }
  ReportOnce("get:" + name,
             "Sprite '" + name +
                 "' is not in the sprite library; register it while the scene loads. Drawing a placeholder.");
  return Placeholder();
}

bool SpriteLibrary::Has(const std::string& name) {
  std::lock_guard lock(RegistryMutex());
  return Registry().count(name) > 0;
}

Sprite SpriteLibrary::Placeholder() {
  static const Sprite shared = MakePlaceholder("placeholder", 64, 64);
  return shared;
}

Sprite SpriteLibrary::White() {
  static const Sprite shared = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    return FromSurface("white", s);
  }();
  return shared;
}

void SpriteLibrary::Clear() {
  std::lock_guard lock(RegistryMutex());
  Registry().clear();
  Reported().clear();
}

SDL_Texture* SpriteLibrary::TextureFor(const SpriteData& sprite, SDL_Renderer* renderer) {
  sprite.lastDrawn = static_cast<long>(Time::frameCount);
  auto it = sprite.textures.find(renderer);
  if (it != sprite.textures.end()) {
    if (sprite.streaming && sprite.surface) {
      int& uploaded = sprite.textureRevisions[renderer];
      if (uploaded != sprite.revision &&
          SDL_UpdateTexture(it->second, nullptr, sprite.surface->pixels, sprite.surface->pitch) == 0)
        uploaded = sprite.revision;
    }
    return it->second;
  }
  if (!renderer || !EnsureSurface(sprite)) return nullptr;
  SDL_Texture* texture = nullptr;
  if (sprite.streaming) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, sprite.width,
                                sprite.height);
    if (texture && SDL_UpdateTexture(texture, nullptr, sprite.surface->pixels, sprite.surface->pitch) == 0)
      sprite.textureRevisions[renderer] = sprite.revision;
  } else if (SDL_Surface* padded = gPadPowerOfTwo ? PaddedOffPowerOfTwo(sprite.surface) : nullptr) {
    texture = SDL_CreateTextureFromSurface(renderer, padded);
    SDL_FreeSurface(padded);
  } else {
    texture = SDL_CreateTextureFromSurface(renderer, sprite.surface);
  }
  if (!texture) {
    ReportOnce("texture:" + sprite.name,
               "Sprite '" + sprite.name + "': no texture (" + SDL_GetError() + ").");
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  RestoreTexturing(renderer, texture);
  sprite.textures[renderer] = texture;
  // The texture is all a window draws from: the CPU copy goes (art comes back from the cache).
  if (gReleasePixels && (sprite.dropPixels || !sprite.svg.empty()) && !SoftwareRenderer(renderer)) {
    SDL_FreeSurface(sprite.surface);
    sprite.surface = nullptr;
  }
  std::lock_guard lock(TexturedMutex());
  Textured().insert(&sprite);
  return texture;
}

SDL_Texture* SpriteLibrary::ScaledTextureFor(const SpriteData& sprite, SDL_Renderer* renderer, int width,
                                             int height) {
  constexpr size_t kKept = 3;  // a widget pulsing between sizes keeps its resting size cached
  auto& copies = sprite.scaled;
  for (size_t i = 0; i < copies.size(); ++i) {
    if (copies[i].renderer != renderer || copies[i].width != width || copies[i].height != height) continue;
    std::rotate(copies.begin(), copies.begin() + static_cast<long>(i),
                copies.begin() + static_cast<long>(i) + 1);
    return copies.front().texture;
  }
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !EnsureSurface(sprite)) return nullptr;
  SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!resized) return nullptr;
  SDL_Texture* texture = nullptr;
  if (SDL_SoftStretchLinear(sprite.surface, nullptr, resized, nullptr) == 0)
    texture = SDL_CreateTextureFromSurface(renderer, resized);
  SDL_FreeSurface(resized);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  if (copies.size() >= kKept) {
    SDL_DestroyTexture(copies.back().texture);
    copies.pop_back();
  }
  copies.insert(copies.begin(), SpriteData::ScaledTexture{renderer, width, height, texture});
  std::lock_guard lock(TexturedMutex());
  Textured().insert(&sprite);
  return texture;
}

void SpriteLibrary::RestoreTexturing(SDL_Renderer* renderer, SDL_Texture* texture) {
  SDL_RendererInfo info{};
  if (renderer && texture && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
      std::string(info.name) == "opengl")
    SDL_GL_BindTexture(texture, nullptr, nullptr);
}

void SpriteLibrary::ForgetRenderer(SDL_Renderer* renderer) {
  std::lock_guard lock(TexturedMutex());
  for (const SpriteData* sprite : Textured()) DropTextures(*sprite, renderer);
}
