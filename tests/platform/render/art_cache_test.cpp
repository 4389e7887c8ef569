// The disk cache of rasterised art: a later rasterisation reads back the very same pixels, and an
// entry that is damaged, foreign or for other art is never used.
#include "platform/render/art_cache.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "tests/platform/render/art_samples.h"

namespace {
namespace fs = std::filesystem;

// Art is rasterised through SpriteLibrary::FromSvg, which fills the cache as a side effect, and
// ArtCache is then asked directly, so what was stored is checked apart from what was drawn. The
// cache folder is one static setting, which the fixture points at a scratch directory and puts
// back afterwards. Pixel checks compare with a sprite drawn while the cache is off, since a sprite
// made with it on could itself come from an entry.
const std::string& kArt = kSampleArt;

class ArtCacheTest : public ::testing::Test {
 protected:
  // The old folder is read before SetFolder overwrites it. The process id keeps test processes
  // running side by side apart, and remove_all clears what an earlier process with the same id
  // left behind.
  void SetUp() override {
    previous_ = ArtCache::Folder();
    folder_ = fs::temp_directory_path() / ("fruitspin_art_cache_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    ArtCache::SetFolder(folder_.string());
  }
  void TearDown() override {
    ArtCache::SetFolder(previous_);
    fs::remove_all(folder_);
  }
  // The one entry the cache holds.
  fs::path Entry() const {
    // The iterator throws if the folder does not exist, and its order is unspecified, so this is
    // meaningful only after a single store.
    for (const auto& e : fs::directory_iterator(folder_)) return e.path();
    return {};
  }
  std::string previous_;
  fs::path folder_;
};

TEST_F(ArtCacheTest, ALaterRasterisationReadsBackTheSamePixels) {
  ArtCache::SetFolder("");
  Sprite drawn = SpriteLibrary::FromSvg("art", kArt, 200, 200);  // without a cache: the reference
  ArtCache::SetFolder(folder_.string());
  ASSERT_FALSE(drawn->placeholder);
  EXPECT_EQ(drawn->width, 200);
  EXPECT_EQ(drawn->height, 100) << "the art keeps its aspect";

  Sprite first = SpriteLibrary::FromSvg("art", kArt, 200, 200);
  ASSERT_FALSE(Entry().empty()) << "the rasterisation was stored";
  int w = 0, h = 0;
  ASSERT_TRUE(ArtCache::Peek(kArt, 200, 200, w, h)) << "its size is read from the header alone";
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  // The caller owns the surface that Load returns and has to free it.
  SDL_Surface* cached = ArtCache::Load(kArt, 200, 200);
  ASSERT_NE(cached, nullptr);
  EXPECT_TRUE(SamePixels(cached, drawn->surface));
  SDL_FreeSurface(cached);
  Sprite second = SpriteLibrary::FromSvg("art", kArt, 200, 200);
  EXPECT_TRUE(SamePixels(second->surface, drawn->surface));
  EXPECT_TRUE(SamePixels(first->surface, drawn->surface));
}

TEST_F(ArtCacheTest, OtherArtOrSizeMisses) {
  SpriteLibrary::FromSvg("art", kArt, 200, 200);
  std::string other = kArt;
  // Both colours are seven characters long, so the two texts differ in content but not in length.
  other.replace(other.find("#ff2000"), 7, "#00ff00");
  EXPECT_EQ(ArtCache::Load(other, 200, 200), nullptr);
  EXPECT_EQ(ArtCache::Load(kArt, 100, 100), nullptr);
  EXPECT_EQ(ArtCache::Load(kArt, 0, 0), nullptr);
}

TEST_F(ArtCacheTest, DamagedEntriesReadAsMissingAndTheArtIsDrawnAgain) {
  ArtCache::SetFolder("");
  Sprite reference = SpriteLibrary::FromSvg("art", kArt, 200, 200);
  ArtCache::SetFolder(folder_.string());
  struct Case {
    const char* what;
    void (*damage)(const fs::path&);
  };
  const Case cases[] = {
      {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"longer than its header", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "extra"; }},
      {"foreign magic",
       [](const fs::path& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.write("NOTOURS!", 8);
       }},
      {"a header larger than asked",
       [](const fs::path& p) {
         // Opening for both in and out keeps the file's contents, so only the bytes written here
         // change and the length stays right.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(8);
         const uint32_t huge = 5000;
         f.write(reinterpret_cast<const char*>(&huge), sizeof huge);
       }},
      {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh entry, so damage from the case before cannot carry over.
    fs::remove_all(folder_);
    SpriteLibrary::FromSvg("art", kArt, 200, 200);
    const fs::path entry = Entry();
    ASSERT_FALSE(entry.empty());
    c.damage(entry);
    // Load and Peek are asked before the next FromSvg, which would replace the damaged entry.
    EXPECT_EQ(ArtCache::Load(kArt, 200, 200), nullptr);
    int w = 0, h = 0;
    EXPECT_FALSE(ArtCache::Peek(kArt, 200, 200, w, h)) << "no size is taken from a damaged entry";
    Sprite again = SpriteLibrary::FromSvg("art", kArt, 200, 200);
    ASSERT_FALSE(again->placeholder);
    EXPECT_TRUE(SamePixels(again->surface, reference->surface));
    SDL_Surface* rewritten = ArtCache::Load(kArt, 200, 200);
    EXPECT_NE(rewritten, nullptr) << "the damaged entry was replaced by a good one";
    if (rewritten) SDL_FreeSurface(rewritten);
  }
}

TEST_F(ArtCacheTest, AnUnwritableFolderOnlyCostsTheCache) {
  // Directories cannot be created under /proc, even by root, so storing fails whoever runs the
  // test.
  ArtCache::SetFolder("/proc/no/such/folder");
  Sprite drawn = SpriteLibrary::FromSvg("art", kArt, 200, 200);
  EXPECT_FALSE(drawn->placeholder);
  EXPECT_EQ(ArtCache::Load(kArt, 200, 200), nullptr);
}

}  // namespace
