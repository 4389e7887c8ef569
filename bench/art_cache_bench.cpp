// The art cache on one of the game's largest pictures at the window's full 1080-wide scale: a
// store (packing and writing, once per picture on a first start), a load (reading and unpacking,
// at each later start's first draw) and a peek (the header alone, for every sprite at start).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/art_cache.h"
#include "platform/render/sprite.h"

namespace {

struct Picture {
  std::string svg;
  SDL_Surface* pixels = nullptr;
  int width = 1080, height = 1920;
  std::string folder;
  ~Picture() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

// The play backdrop, drawn once without a cache, and a fresh cache folder for the runs.
const Picture& TheArt() {
  static Picture p = [] {
    Log::SetQuiet(true);
    Picture p;
    std::ifstream in(Resources::DefaultAssetsDir() + "/art/screens/bg_play.svg");
    std::stringstream text;
    text << in.rdbuf();
    p.svg = text.str();
    ArtCache::SetFolder("");
    Sprite drawn = SpriteLibrary::FromSvg("bg_play", p.svg, p.width, p.height);
    p.pixels = SDL_ConvertSurfaceFormat(drawn->surface, SDL_PIXELFORMAT_RGBA32, 0);
    char tmpl[] = "/tmp/fruitspin-art-bench-XXXXXX";
    p.folder = ::mkdtemp(tmpl) ? tmpl : "";
    ArtCache::SetFolder(p.folder);
    return p;
  }();
  return p;
}

void BM_ArtCacheStore(benchmark::State& state) {
  const Picture& p = TheArt();
  for (auto _ : state) benchmark::DoNotOptimize(ArtCache::Store(p.svg, p.width, p.height, p.pixels));
  state.SetBytesProcessed(state.iterations() * p.pixels->w * p.pixels->h * 4);
}
BENCHMARK(BM_ArtCacheStore)->Unit(benchmark::kMillisecond);

void BM_ArtCacheLoad(benchmark::State& state) {
  const Picture& p = TheArt();
  ArtCache::Store(p.svg, p.width, p.height, p.pixels);
  for (auto _ : state) {
    SDL_Surface* s = ArtCache::Load(p.svg, p.width, p.height);
    if (!s) return state.SkipWithError("the entry did not read back");
    SDL_FreeSurface(s);
  }
  state.SetBytesProcessed(state.iterations() * p.pixels->w * p.pixels->h * 4);
}
BENCHMARK(BM_ArtCacheLoad)->Unit(benchmark::kMillisecond);

void BM_ArtCachePeek(benchmark::State& state) {
  const Picture& p = TheArt();
  ArtCache::Store(p.svg, p.width, p.height, p.pixels);
  int w = 0, h = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ArtCache::Peek(p.svg, p.width, p.height, w, h));
}
BENCHMARK(BM_ArtCachePeek)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
