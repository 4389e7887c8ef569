// Keeping art once: art rasterised for a smaller window draws at the same size, pixels let go come
// back from the cache (or the SVG) exactly, and textures of screens closed for a while are let go
// and made again, the same, when the screen reopens.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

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

}  // namespace
