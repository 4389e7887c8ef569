// Keeping art once: art rasterised for a smaller window draws at the same size, pixels let go come
// back from the cache (or the SVG) exactly, and textures of screens closed for a while are let go
// and made again, the same, when the screen reopens.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/resources.h"
#include "platform/render/art_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "tests/platform/backend/headless_fixture.h"
#include "tests/platform/render/art_samples.h"

namespace {
namespace fs = std::filesystem;

const std::string& kArt = kSampleArt;

class SpriteMemory : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    previous_ = ArtCache::Folder();
    cache_ = dataDir_ / "art";
    ArtCache::SetFolder(cache_.string());
  }
  void TearDown() override {
    SpriteLibrary::SetArtScale(1.0f);
    SpriteLibrary::SetReleasePixels(false);
    ArtCache::SetFolder(previous_);
    HeadlessFixture::TearDown();
  }
  std::string previous_;
  fs::path cache_;
};

TEST_F(SpriteMemory, ArtForASmallerWindowHasFewerPixelsButDrawsAtTheSameSize) {
  Sprite full = SpriteLibrary::FromSvg("full", kArt, 400, 200);
  SpriteLibrary::SetArtScale(0.5f);
  Sprite half = SpriteLibrary::FromSvg("half", kArt, 400, 200);
  EXPECT_EQ(full->width, 400);
  EXPECT_EQ(half->width, 200);
  EXPECT_EQ(half->height, 100);
  EXPECT_FLOAT_EQ(half->scale, 0.5f);
  SpriteLibrary::SetArtScale(3.0f);
  EXPECT_FLOAT_EQ(SpriteLibrary::ArtScale(), 1.0f) << "art is never drawn larger than asked";

  // A world sprite sized by its pixels spans the same screen width at either scale.
  for (const Sprite& sprite : {full, half}) {
    SCOPED_TRACE(sprite->name);
    GameObject* o = GameObject::Create("world");
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->pixelsPerUnit = 192.0f;  // 400 px = 2.08 world units = 200 screen pixels at 540 x 960
    Frames();
    int covered = 0;
    for (int x = 0; x < Screen::width; ++x)
      if (ScreenPixel(x, 480).Near({48, 128, 255, 255}, 40) ||
          ScreenPixel(x, 480).Near({255, 32, 0, 255}, 40))
        ++covered;
    EXPECT_NEAR(covered, 200, 3);
    Destroy(o);
    Frames();
  }
}

TEST_F(SpriteMemory, PixelsLetGoComeBackTheSameFromTheCacheOrTheArt) {
  Sprite sprite = SpriteLibrary::FromSvg("art", kArt, 200, 100);
  SDL_Surface* reference = SDL_DuplicateSurface(sprite->surface);
  struct Case {
    const char* from;
    bool dropCache;
  };
  for (const Case& c : {Case{"the cache", false}, Case{"the art", true}}) {
    SCOPED_TRACE(c.from);
    if (c.dropCache) fs::remove_all(cache_);
    SDL_FreeSurface(sprite->surface);
    sprite->surface = nullptr;
    ASSERT_TRUE(SpriteLibrary::EnsureSurface(*sprite));
    EXPECT_TRUE(SamePixels(sprite->surface, reference));
  }
  SDL_FreeSurface(reference);

  // Pixels made in code have nowhere to come back from.
  Sprite made =
      SpriteLibrary::FromSurface("made", SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FreeSurface(made->surface);
  made->surface = nullptr;
  EXPECT_FALSE(SpriteLibrary::EnsureSurface(*made));
}

TEST_F(SpriteMemory, TexturesOfAClosedScreenAreLetGoAndMadeAgainWhenItReopens) {
  SpriteLibrary::SetReleasePixels(true);
  GameObject* canvas = MakeCanvas();
  GameObject* screen = MakeWidget("screen", canvas, {0, 0}, {1080, 1920});
  Image* art = MakeImage("art", screen, {0, 0}, {800, 400}, Color{1, 1, 1, 1});
  art->sprite = SpriteLibrary::FromSvg("art", kArt, 800, 400);
  Sprite made =
      SpriteLibrary::FromSurface("made", SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(made->surface, nullptr, SDL_MapRGBA(made->surface->format, 0, 255, 0, 255));
  MakeImage("made", screen, {0, 700}, {200, 200}, Color{1, 1, 1, 1})->sprite = made;
  Frames();
  SDL_Surface* open = Engine::Get().backend()->ReadPixels();
  SDL_Renderer* sdl = Engine::Get().renderer()->sdl();
  ASSERT_EQ(art->sprite->textures.count(sdl), 1u);
  // As a window lets a caption's pixels go once its texture exists.
  SDL_FreeSurface(made->surface);
  made->surface = nullptr;

  screen->SetActive(false);
  Frames(1000);  // past ten seconds unused and the next sweep after them
  EXPECT_EQ(art->sprite->textures.count(sdl), 0u) << "the closed screen's art texture went";
  EXPECT_EQ(made->textures.count(sdl), 1u) << "a texture whose pixels cannot come back stays";

  screen->SetActive(true);
  Frames();
  EXPECT_EQ(art->sprite->textures.count(sdl), 1u);
  SDL_Surface* reopened = Engine::Get().backend()->ReadPixels();
  EXPECT_TRUE(SamePixels(open, reopened));
  SDL_FreeSurface(open);
  SDL_FreeSurface(reopened);
}

// In a window, art keeps no pixels until it is first drawn: drawn anew it is stored and let go,
// found in the cache only its header is read; either way its size is known for layout at once,
// and the first frame that shows it shows the same pixels as art rasterised up front.
TEST_F(SpriteMemory, ArtInAWindowReadsItsPixelsOnlyWhenFirstDrawn) {
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("art", canvas, {0, 0}, {800, 400}, Color{1, 1, 1, 1});
  image->sprite = SpriteLibrary::FromSvg("eager", kArt, 800, 400);
  ASSERT_NE(image->sprite->surface, nullptr);
  Frames();
  SDL_Surface* eager = Engine::Get().backend()->ReadPixels();

  SpriteLibrary::SetReleasePixels(true);
  struct Case {
    const char* what;
    bool cached;
  };
  for (const Case& c : {Case{"drawn anew", false}, Case{"found in the cache", true}}) {
    SCOPED_TRACE(c.what);
    if (!c.cached) fs::remove_all(cache_);
    Sprite lazy = SpriteLibrary::FromSvg("lazy", kArt, 800, 400);
    EXPECT_EQ(lazy->surface, nullptr) << "no pixels before the first draw";
    EXPECT_EQ(lazy->width, 800);
    EXPECT_EQ(lazy->height, 400);
    image->sprite = lazy;
    Frames();
    SDL_Surface* shown = Engine::Get().backend()->ReadPixels();
    EXPECT_TRUE(SamePixels(shown, eager)) << "the first frame shows the art, not a placeholder";
    SDL_FreeSurface(shown);
  }
  SDL_FreeSurface(eager);

  // Art learns it is opaque from its pixels (then drawn without blending), whether they are drawn
  // anew or found in the cache when it is first shown.
  const std::string card =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='20' height='10' "
      "fill='#3080ff'/></svg>";
  for (const char* from : {"drawn anew", "from the cache"}) {
    SCOPED_TRACE(from);
    Sprite backdrop = SpriteLibrary::FromSvg("card", card, 200, 100);
    EXPECT_FALSE(backdrop->opaque) << "blended until its pixels are read";
    ASSERT_TRUE(SpriteLibrary::EnsureSurface(*backdrop));
    EXPECT_TRUE(backdrop->opaque);
  }
}

// After a large resize the registered art is rasterised again for the new size when next drawn:
// the same pixels as art made at that scale, at the same drawn size; a small resize keeps it.
TEST_F(SpriteMemory, ALargeResizeRasterisesTheArtAgainAtTheNewScale) {
  SpriteLibrary::SetReleasePixels(true);
  SpriteLibrary::SetArtScale(0.25f);
  Sprite art = SpriteLibrary::FromSvg("resized", kArt, 800, 400);
  SpriteLibrary::Add("resized", art);
  EXPECT_EQ(art->width, 200);
  SpriteLibrary::SetArtScale(1.0f);
  SpriteLibrary::SetReleasePixels(false);
  Sprite full = SpriteLibrary::FromSvg("full", kArt, 800, 400);
  SpriteLibrary::SetReleasePixels(true);
  SpriteLibrary::SetArtScale(0.25f);

  EXPECT_EQ(SpriteLibrary::Rescale(0.3f, 1.5f), 0) << "a small change keeps the pixels";
  EXPECT_FLOAT_EQ(art->scale, 0.25f);
  EXPECT_EQ(SpriteLibrary::Rescale(1.0f, 1.5f), 1);
  EXPECT_FLOAT_EQ(SpriteLibrary::ArtScale(), 1.0f);
  EXPECT_EQ(art->surface, nullptr);
  EXPECT_EQ(art->width, 800) << "the size is there for layout before the new pixels";
  EXPECT_EQ(art->height, 400);

  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("art", canvas, {0, 0}, {800, 400}, Color{1, 1, 1, 1});
  image->sprite = full;
  Frames();
  SDL_Surface* expected = Engine::Get().backend()->ReadPixels();
  image->sprite = art;
  Frames();
  SDL_Surface* shown = Engine::Get().backend()->ReadPixels();
  EXPECT_TRUE(SamePixels(shown, expected));
  EXPECT_EQ(art->width, full->width);
  EXPECT_EQ(art->height, full->height);
  ASSERT_TRUE(SpriteLibrary::EnsureSurface(*art));
  EXPECT_TRUE(SamePixels(art->surface, full->surface));
  SDL_FreeSurface(expected);
  SDL_FreeSurface(shown);
  SpriteLibrary::Clear();
}

// Art not in the cache is sized from its SVG's header and drawn only when first shown (or by the
// warming that follows the first screen); art whose header reads but whose shapes do not draw
// shows the checker then, as it would have when loaded.
TEST_F(SpriteMemory, ArtNotInTheCacheIsDrawnWhenFirstShownOrWarmedBeforehand) {
  SpriteLibrary::SetReleasePixels(true);
  int w = 0, h = 0;
  Sprite lazy = SpriteLibrary::FromSvg("lazy", kArt, 800, 400);
  EXPECT_EQ(lazy->surface, nullptr);
  EXPECT_EQ(lazy->width, 800);
  EXPECT_EQ(lazy->height, 400);
  EXPECT_FALSE(ArtCache::Peek(kArt, 800, 400, w, h)) << "nothing was drawn at load";
  ASSERT_TRUE(SpriteLibrary::EnsureSurface(*lazy));
  EXPECT_TRUE(ArtCache::Peek(kArt, 800, 400, w, h)) << "the first draw stores it";
  EXPECT_EQ(lazy->surface->w, 800);

  const std::string broken =
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect width='0' height='0'/></svg>";
  Sprite bad = SpriteLibrary::FromSvg("bad", broken, 200, 100);
  EXPECT_FALSE(bad->placeholder) << "its header is all that was read";
  ASSERT_TRUE(SpriteLibrary::EnsureSurface(*bad));
  EXPECT_TRUE(bad->placeholder);
  EXPECT_EQ(bad->surface->w, 200);
  EXPECT_EQ(bad->surface->h, 100);

  // Warming stores what was never drawn, keeps no pixels, and leaves out what the cache holds.
  const std::string card =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='20' height='10' "
      "fill='#3080ff'/></svg>";
  Sprite unseen = SpriteLibrary::FromSvg("unseen", card, 300, 150);
  SpriteLibrary::Add("unseen", unseen);
  SpriteLibrary::Add("lazy", lazy);
  SpriteLibrary::Add("bad", bad);
  ASSERT_FALSE(ArtCache::Peek(card, 300, 150, w, h));
  SpriteLibrary::WarmCache();
  SpriteLibrary::FinishWarming();
  EXPECT_TRUE(ArtCache::Peek(card, 300, 150, w, h));
  EXPECT_EQ(unseen->surface, nullptr);
  ASSERT_TRUE(SpriteLibrary::EnsureSurface(*unseen));
  EXPECT_TRUE(unseen->opaque) << "read from the cache, measured as it is read";

  // A window's first art, warmed from its files at the window's scale while it opens.
  const fs::path assets = dataDir_ / "assets";
  fs::create_directories(assets / "art");
  std::ofstream(assets / "art" / "card.svg") << card;
  const std::string previousAssets = Resources::AssetsDir();
  Resources::SetAssetsDir(assets.string());
  SpriteLibrary::WarmFiles({{"art/card.svg", 1000, 500}, {"art/missing.svg", 10, 10}}, 0.5f);
  SpriteLibrary::FinishWarming();
  Resources::SetAssetsDir(previousAssets);
  EXPECT_TRUE(ArtCache::Peek(card, 500, 250, w, h));
  EXPECT_EQ(w, 500);
  // Its pixels were kept for its first draw: they are there with the cache gone, and only once.
  fs::remove_all(cache_);
  SpriteLibrary::SetReleasePixels(false);
  Sprite eager = SpriteLibrary::FromSvg("eager", card, 500, 250);
  SpriteLibrary::SetReleasePixels(true);
  fs::remove_all(cache_);
  Sprite first = SpriteLibrary::FromSvg("first", card, 500, 250);
  Sprite second = SpriteLibrary::FromSvg("second", card, 500, 250);
  fs::remove_all(cache_);
  ASSERT_TRUE(SpriteLibrary::EnsureSurface(*first));
  EXPECT_TRUE(SamePixels(first->surface, eager->surface));
  EXPECT_FALSE(ArtCache::Peek(card, 500, 250, w, h)) << "kept, not read from the cache";
  ASSERT_TRUE(SpriteLibrary::EnsureSurface(*second));
  EXPECT_TRUE(ArtCache::Peek(card, 500, 250, w, h)) << "the second was drawn anew";
  SpriteLibrary::Clear();
}

}  // namespace
