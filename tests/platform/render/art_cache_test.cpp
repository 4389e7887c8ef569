// The disk cache of rasterised art: a later rasterisation reads back the very same pixels, and an
// entry that is damaged, foreign or for other art is never used.
#include "platform/render/art_cache.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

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
    bool headerWhole = false;  // Peek reads the header alone: the size it gives is still right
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
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(8);
         const uint32_t huge = 5000;
         f.write(reinterpret_cast<const char*>(&huge), sizeof huge);
       }},
      {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
      {"an unknown packing",
       [](const fs::path& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(24);
         const uint32_t unknown = 7;
         f.write(reinterpret_cast<const char*>(&unknown), sizeof unknown);
       }},
      {"packed bytes that do not unpack to the picture",
       [](const fs::path& p) {
         // The same length, so the header still matches: only unpacking can tell.
         const auto size = fs::file_size(p);
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(40);
         f.write(std::string(size - 40, '\xff').data(), static_cast<std::streamsize>(size - 40));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    SpriteLibrary::FromSvg("art", kArt, 200, 200);
    const fs::path entry = Entry();
    ASSERT_FALSE(entry.empty());
    c.damage(entry);
    EXPECT_EQ(ArtCache::Load(kArt, 200, 200), nullptr);
    int w = 0, h = 0;
    if (!c.headerWhole) {
      EXPECT_FALSE(ArtCache::Peek(kArt, 200, 200, w, h)) << "no size is taken from a damaged entry";
    }
    Sprite again = SpriteLibrary::FromSvg("art", kArt, 200, 200);
    ASSERT_FALSE(again->placeholder);
    EXPECT_TRUE(SamePixels(again->surface, reference->surface));
    SDL_Surface* rewritten = ArtCache::Load(kArt, 200, 200);
    EXPECT_NE(rewritten, nullptr) << "the damaged entry was replaced by a good one";
    if (rewritten) SDL_FreeSurface(rewritten);
  }
}

TEST_F(ArtCacheTest, EntriesAreStoredCompressed) {
  Sprite drawn = SpriteLibrary::FromSvg("art", kArt, 200, 200);
  const auto raw = static_cast<uintmax_t>(drawn->width) * drawn->height * 4;
  const fs::path entry = Entry();
  ASSERT_FALSE(entry.empty());
  EXPECT_LT(fs::file_size(entry), raw / 2) << "flat-coloured art packs to a fraction of its pixels";
}

// The bound: past it the least recently used entries go, the ones read lately stay.
class ArtCacheBoundTest : public ArtCacheTest {
 protected:
  void TearDown() override {
    ArtCache::SetLimit(ArtCache::kDefaultLimitBytes);
    ArtCacheTest::TearDown();
  }
  // The sample art in another colour: an entry of the same size and about the same bytes.
  static std::string Colour(const char* colour) {
    std::string svg = kArt;
    svg.replace(svg.find("#ff2000"), 7, colour);
    return svg;
  }
  fs::path Store(const std::string& svg) {
    SDL_Surface* s = Rasterised(svg);
    EXPECT_TRUE(ArtCache::Store(svg, 200, 200, s));
    SDL_FreeSurface(s);
    for (const auto& e : fs::directory_iterator(folder_))
      if (!known_.count(e.path())) return *known_.insert(e.path()).first;
    return {};
  }
  SDL_Surface* Rasterised(const std::string& svg) {
    ArtCache::SetFolder("");
    Sprite drawn = SpriteLibrary::FromSvg("art", svg, 200, 200);
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(drawn->surface, SDL_PIXELFORMAT_RGBA32, 0);
    ArtCache::SetFolder(folder_.string());
    return copy;
  }
  static void Age(const fs::path& p, int hours) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(hours));
  }
  static uintmax_t FolderBytes(const fs::path& folder) {
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder)) total += e.file_size();
    return total;
  }
  std::set<fs::path> known_;
};

TEST_F(ArtCacheBoundTest, PastTheBoundTheLeastRecentlyUsedEntriesGo) {
  const fs::path a = Store(Colour("#ff0001")), b = Store(Colour("#ff0002")), c = Store(Colour("#ff0003")),
                 d = Store(Colour("#ff0004"));
  ASSERT_EQ(known_.size(), 4u);
  const uintmax_t four = FolderBytes(folder_);
  Age(b, 4);
  Age(c, 3);
  Age(d, 2);
  Age(a, 5);
  SDL_Surface* read = ArtCache::Load(Colour("#ff0001"), 200, 200);  // a: used just now
  ASSERT_NE(read, nullptr);
  SDL_FreeSurface(read);

  ArtCache::SetLimit(four * 9 / 10);  // five entries are well past it, four just past
  const fs::path e = Store(Colour("#ff0005"));
  EXPECT_FALSE(fs::exists(b)) << "the oldest goes first";
  EXPECT_FALSE(fs::exists(c));
  EXPECT_TRUE(fs::exists(a)) << "read just now: kept, however old its writing";
  EXPECT_TRUE(fs::exists(e)) << "just stored: kept";
  EXPECT_LE(FolderBytes(folder_), four * 9 / 10);
  // What is left still reads back whole.
  read = ArtCache::Load(Colour("#ff0005"), 200, 200);
  EXPECT_NE(read, nullptr);
  SDL_FreeSurface(read);
}

TEST_F(ArtCacheBoundTest, OldRawEntriesAndAbandonedTemporariesAreRemoved) {
  fs::create_directories(folder_);
  const fs::path oldRaw = folder_ / "0123456789abcdef.rgba";
  const fs::path abandoned = folder_ / "0123456789abcdef.art.tmp999_0";
  const fs::path writing = folder_ / "fedcba9876543210.art.tmp998_0";
  for (const auto& p : {oldRaw, abandoned, writing}) std::ofstream(p) << std::string(1000, 'x');
  Age(abandoned, 2);
  Store(Colour("#ff0001"));
  EXPECT_FALSE(fs::exists(oldRaw)) << "an earlier version's raw entry is never read again";
  EXPECT_FALSE(fs::exists(abandoned)) << "left by a writer killed hours ago";
  EXPECT_TRUE(fs::exists(writing)) << "another game may be writing it now";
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
