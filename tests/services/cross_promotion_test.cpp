// Cross promotion against a loopback server: the switches, image downloads, the video cache that
// keeps no partial file and refuses names that are not plain file names, and the installed check.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/store/preference_store.h"
#include "services/cross_promotion/cross_promotion_banner.h"
#include "services/cross_promotion/cross_promotion_controller.h"
#include "services/cross_promotion/cross_promotion_icon.h"
#include "tests/services/loopback_server.h"
#include "tests/services/services_fixture.h"

namespace fs = std::filesystem;
using Tolvane::CrossPromotion::CrossPromotionController;

namespace {

// A w x h PNG (2 x 1 unless said), encoded the way the game writes its screenshots.
std::string TinyPng(int w = 2, int h = 1) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 30, 30, 255));
  // One file per process: the test programs run side by side.
  const std::string path =
      (fs::temp_directory_path() / ("fruitspin-promo-icon-" + std::to_string(::getpid()) + ".png")).string();
  const bool saved = ScreenCapture::SavePng(surface, path);
  SDL_FreeSurface(surface);
  if (!saved) return "";
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove(path);
  return bytes;
}

class CrossPromotionTest : public ServicesFixture {
 protected:
  void SetUp() override {
    const std::string png = TinyPng();
    ASSERT_FALSE(png.empty());
    server.Answer("/icon.png", 200, png, "image/png");
    server.Answer("/junk.png", 200, "this is no image", "image/png");
    server.Answer("/promo/clip.mp4", 200, std::string(5000, 'v'), "video/mp4");
    server.Answer("/promo/end.mp4", 200, std::string(3000, 'e'), "video/mp4");
    server.Answer("/banner.png", 200, png, "image/png");
    server.Answer("/promo/broken.mp4", 500, "no");
    server.Route("/promo/cut.mp4", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100000, "video/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // hangs up part way
        std::string part(4096, 'x');
        sink.write(part.data(), part.size());
        return true;
      });
    });
    server.Answer("/text", 200, "promo text");
    server.Answer("/wide.png", 200, TinyPng(4097, 1), "image/png");
    server.Answer("/widest.png", 200, TinyPng(4096, 1), "image/png");
    // 9 MB: a PNG signature followed by filler.
    server.Answer("/heavy.png", 200, png.substr(0, 8) + std::string(9 << 20, 'x'), "image/png");
    ASSERT_TRUE(server.Start());
    ServicesFixture::SetUp();
  }
  CrossPromotionController* promo() const { return CrossPromotionController::instance; }
  // The hub's lookup has failed and its local record (promotion off) is applied, so it cannot
  // overwrite what a test applies next.
  void LocalRecordApplied() {
    ASSERT_TRUE(WaitFor([this] { return Logged("Could not download config file"); }));
    RunFrames(2);
  }
  void SetUrl(const std::string& icon, int menuIcon, int endIcon, int enable) {
    promo()->SetUrl({.iconUrl = icon,
                     .videoUrl = "v1",
                     .videoUrlEndGame = "v2",
                     .androidApp = "com.demo.juicy",
                     .iosApp = "123",
                     .startVideo = 1,
                     .menuIcon = menuIcon,
                     .endIcon = endIcon,
                     .settingBanner = 1,
                     .enable = enable});
  }
  LoopbackServer server;
};

TEST_F(CrossPromotionTest, SetUrlStoresTheSwitchesAndOnlyOneSwitchesPromotionOn) {
  SetUrl("", 1, 0, 2);
  EXPECT_FALSE(promo()->EnableCrossPromotion);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableIconOnMenu", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableIconOnEndgame", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableVideoOnStart", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableBannerOnSetting", -1), 1);
  EXPECT_EQ(promo()->GetVideoURL(), "v1");
  EXPECT_EQ(promo()->GetVideoURLEndGame(), "v2");
  SetUrl("", 0, 1, 1);
  EXPECT_TRUE(promo()->EnableCrossPromotion);
  EXPECT_EQ(CrossPromotionController::EnableIconOnEndgame(), 1);
  RunFrames(3);
  EXPECT_TRUE(promo()->appIcon == nullptr);  // an empty address downloads nothing
}

TEST_F(CrossPromotionTest, TheIconIsDownloadedAndDecodedAndJunkGivesABlank) {
  SetUrl(server.Url("/icon.png"), 1, 0, 1);
  ASSERT_TRUE(WaitFor([this] { return promo()->appIcon != nullptr; }));
  EXPECT_EQ(promo()->appIcon->width, 2);
  EXPECT_EQ(promo()->appIcon->height, 1);
  Sprite junk;
  promo()->GetImage(server.Url("/junk.png"), [&](Sprite s) { junk = s; });
  ASSERT_TRUE(WaitFor([&] { return junk != nullptr; }));
  EXPECT_EQ(junk->width, 1);
  std::string text;
  promo()->GetText(server.Url("/text"), [&](std::string t) { text = t; });
  ASSERT_TRUE(WaitFor([&] { return !text.empty(); }));
  EXPECT_EQ(text, "promo text");
}

TEST_F(CrossPromotionTest, ImagesOverTheirLimitsGiveABlankAndSayWhy) {
  struct Case {
    const char* path;
    int width;           // of what the callback gets
    const char* reason;  // logged, or nullptr
  } cases[] = {{"/widest.png", 4096, nullptr},
               {"/wide.png", 1, "4097 x 1 pixels"},
               {"/heavy.png", 1, "larger than the 8388608 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ClearLog();
    Sprite image;
    promo()->GetImage(server.Url(c.path), [&](Sprite s) { image = s; });
    ASSERT_TRUE(WaitFor([&] { return image != nullptr; }));
    EXPECT_EQ(image->width, c.width);
    if (c.reason) {
      EXPECT_TRUE(Logged(c.reason));
    }
  }
}

TEST_F(CrossPromotionTest, AVideoOverItsLimitIsNotKept) {
  Settings::Set("promo_video_max_mb", 0.001);  // about 1 KB; the clip is 5000 bytes
  int answers = 0;
  promo()->GetVideo(server.Url("/promo/clip.mp4"), [&](std::string) { ++answers; });
  ASSERT_TRUE(WaitFor([&] { return Logged("video download failed"); }));
  EXPECT_TRUE(Logged("larger than the 1048 bytes"));
  RunFrames(3);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(fs::exists(Device::PersistentDataPath() + "/clip.mp4"));
}

TEST_F(CrossPromotionTest, AVideoIsDownloadedOnceAndThenAnsweredFromTheCache) {
  std::string first, second;
  promo()->GetVideo(server.Url("/promo/clip.mp4"), [&](std::string p) { first = p; });
  ASSERT_TRUE(WaitFor([&] { return !first.empty(); }));
  EXPECT_EQ(first, Device::PersistentDataPath() + "/clip.mp4");
  EXPECT_EQ(fs::file_size(first), 5000u);
  promo()->GetVideo(server.Url("/promo/clip.mp4"), [&](std::string p) { second = p; });
  EXPECT_EQ(second, first);  // at once, without a request
  EXPECT_EQ(server.Hits("/promo/clip.mp4"), 1);
}

TEST_F(CrossPromotionTest, FailedOrCutOffVideosLeaveNoFileAndNoAnswer) {
  for (const char* path : {"/promo/broken.mp4", "/promo/cut.mp4"}) {
    SCOPED_TRACE(path);
    int answers = 0;
    promo()->GetVideo(server.Url(path), [&](std::string) { ++answers; });
    ASSERT_TRUE(WaitFor([&] { return server.Hits(path) == 1 && Logged("video download failed"); }));
    RunFrames(3);
    EXPECT_EQ(answers, 0);
    const std::string name = fs::path(path).filename().string();
    EXPECT_FALSE(fs::exists(Device::PersistentDataPath() + "/" + name));
    EXPECT_FALSE(fs::exists(Device::PersistentDataPath() + "/" + name + ".part"));
    ClearLog();
  }
}

TEST_F(CrossPromotionTest, ApplyingARecordCachesTheVideosWhoseSwitchesAreOn) {
  struct Case {
    const char* what;
    int startVideo, endVideo, enable;
    bool startCached, endCached;
  } cases[] = {
      {"both switches on", 1, 1, 1, true, true},
      {"only the start video", 1, 0, 1, true, false},
      {"only the end video", 0, 1, 1, false, true},
      {"promotion off", 1, 1, 0, false, false},
  };
  LocalRecordApplied();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Device::PersistentDataPath() + "/clip.mp4");
    fs::remove(Device::PersistentDataPath() + "/end.mp4");
    const int startHits = server.Hits("/promo/clip.mp4"), endHits = server.Hits("/promo/end.mp4");
    promo()->SetUrl({.videoUrl = server.Url("/promo/clip.mp4"),
                     .videoUrlEndGame = server.Url("/promo/end.mp4"),
                     .androidApp = "com.demo.juicy",
                     .iosApp = "1",
                     .startVideo = c.startVideo,
                     .endVideo = c.endVideo,
                     .enable = c.enable});
    WaitFor([&] {
      return promo()->videoPath.empty() != c.startCached && promo()->videoPathEndgame.empty() != c.endCached;
    });
    RunFrames(5);  // anything else would have been asked for by now
    EXPECT_EQ(promo()->videoPath, c.startCached ? Device::PersistentDataPath() + "/clip.mp4" : "");
    EXPECT_EQ(promo()->videoPathEndgame, c.endCached ? Device::PersistentDataPath() + "/end.mp4" : "");
    EXPECT_EQ(server.Hits("/promo/clip.mp4") - startHits, c.startCached ? 1 : 0);
    EXPECT_EQ(server.Hits("/promo/end.mp4") - endHits, c.endCached ? 1 : 0);
  }
}

TEST_F(CrossPromotionTest, ABrokenVideoIsDeletedAndForgotten) {
  LocalRecordApplied();
  promo()->SetUrl({.videoUrl = server.Url("/promo/clip.mp4"),
                   .androidApp = "com.demo.juicy",
                   .iosApp = "1",
                   .startVideo = 1,
                   .enable = 1});
  ASSERT_TRUE(WaitFor([&] { return !promo()->videoPath.empty(); }));
  const std::string path = promo()->videoPath;
  ASSERT_TRUE(fs::exists(path));
  promo()->DropBrokenVideo(path, "no picture");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(promo()->videoPath.empty());
  EXPECT_TRUE(Logged("cannot be played (no picture)"));
}

TEST_F(CrossPromotionTest, CacheNamesMustBePlainFileNames) {
  struct Case {
    std::string url, name;
  } cases[] = {{"http://x/promo/clip.mp4", "clip.mp4"},
               {"http://x/promo/", ""},
               {"http://x/..", ""},
               {"http://x/.", ""},
               {"http://x/a\\..\\b", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(CrossPromotionController::CacheName(c.url), c.name) << c.url;
  int answers = 0;
  promo()->GetVideo(server.Url("/promo/"), [&](std::string) { ++answers; });
  promo()->GetVideo("file:///etc/passwd", [&](std::string) { ++answers; });
  RunFrames(5);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(server.Hits("/promo/"), 0);
  EXPECT_FALSE(fs::exists(Device::PersistentDataPath() + "/passwd"));
}

TEST_F(CrossPromotionTest, InstalledAppsComeFromThePackageList) {
  EXPECT_FALSE(promo()->CheckAppInstallation("com.demo.juicy"));
  Settings::Set("installed_packages", nlohmann::json::array({"com.demo.juicy"}));
  EXPECT_TRUE(promo()->CheckAppInstallation("com.demo.juicy"));
  EXPECT_FALSE(promo()->CheckAppInstallation("com.demo.other"));
  EXPECT_FALSE(promo()->CheckAppInstallation(""));
}

class PromotionIconTest : public CrossPromotionTest {
 protected:
  void BuildExtra() override {
    GameObject* holder = GameObject::Create(GameObject::Def{.name = "promo", .ui = true});
    icon = holder->AddComponent<Tolvane::CrossPromotion::CrossPromotionIcon>();
    icon->face =
        GameObject::Create(GameObject::Def{.name = "face", .parent = holder->transform(), .ui = true});
    icon->iconImage = icon->face->AddComponent<RawImage>();
  }
  Tolvane::CrossPromotion::CrossPromotionIcon* icon = nullptr;
};

TEST_F(PromotionIconTest, TheIconShowsOnlyWhenSwitchedOnAllowedAndDownloaded) {
  RunFrames(2);
  EXPECT_FALSE(icon->face->activeSelf());
  SetUrl(server.Url("/icon.png"), 0, 1, 1);  // allowed at the end of a level, not on the menu
  ASSERT_TRUE(WaitFor([this] { return promo()->appIcon != nullptr; }));
  RunFrames(2);
  EXPECT_FALSE(icon->face->activeSelf());
  SetUrl(server.Url("/icon.png"), 1, 0, 1);
  ASSERT_TRUE(WaitFor([this] { return icon->face->activeSelf(); }));
  EXPECT_EQ(icon->iconImage->texture, promo()->appIcon);
  promo()->EnableCrossPromotion = false;
  RunFrames(2);
  EXPECT_FALSE(icon->face->activeSelf());
}

TEST_F(PromotionIconTest, OnlyAPlainPackageNameGoesIntoTheStoreAddress) {
  Settings::Set("promo_store_url_prefix", "https://store.example/app?id=");
  const size_t before = Device::OpenedUrls().size();
  promo()->AndroidAppPackage = "com.demo.juicy";
  icon->Open();
  ASSERT_EQ(Device::OpenedUrls().size(), before + 1);
  EXPECT_EQ(Device::OpenedUrls().back(), "https://store.example/app?id=com.demo.juicy");
  promo()->AndroidAppPackage = "com.demo&x=1";
  icon->Open();
  EXPECT_EQ(Device::OpenedUrls().size(), before + 1);
}

}  // namespace

namespace {

class PromotionBannerTest : public CrossPromotionTest {
 protected:
  void BuildExtra() override {
    panel = GameObject::Create(GameObject::Def{.name = "panel", .ui = true});
    GameObject* holder = GameObject::Create(GameObject::Def{.name = "slot", .ui = true});
    banner = holder->AddComponent<Tolvane::CrossPromotion::CrossPromotionBanner>();
    banner->face =
        GameObject::Create(GameObject::Def{.name = "face", .parent = holder->transform(), .ui = true});
    banner->bannerImage = banner->face->AddComponent<Image>();
    banner->onEndgame = true;
    banner->showWith = panel;
  }
  void Apply(const std::string& bannerUrl, int settingBanner, int endgameBanner) {
    promo()->SetUrl({.bannerUrl = bannerUrl,
                     .androidApp = "com.demo.juicy",
                     .iosApp = "1",
                     .settingBanner = settingBanner,
                     .endgameBanner = endgameBanner,
                     .enable = 1});
  }
  GameObject* panel = nullptr;
  Tolvane::CrossPromotion::CrossPromotionBanner* banner = nullptr;
};

TEST_F(PromotionBannerTest, TheSlotShowsOnlyWithItsSwitchItsScreenAndADownloadedImage) {
  Apply(server.Url("/junk.png"), 1, 1);  // answers no image: a blank, and no slot
  ASSERT_TRUE(WaitFor([this] { return promo()->appBanner != nullptr; }));
  RunFrames(2);
  EXPECT_FALSE(banner->face->activeSelf());

  Apply(server.Url("/banner.png"), 1, 0);  // allowed on the settings panel only
  ASSERT_TRUE(WaitFor([this] { return promo()->appBanner && promo()->appBanner->width > 1; }));
  RunFrames(2);
  EXPECT_FALSE(banner->face->activeSelf());

  Apply(server.Url("/banner.png"), 0, 1);
  ASSERT_TRUE(WaitFor([this] { return banner->face->activeSelf(); }));
  EXPECT_EQ(banner->bannerImage->sprite, promo()->appBanner);
  panel->SetActive(false);  // its screen closes
  RunFrames(2);
  EXPECT_FALSE(banner->face->activeSelf());
  panel->SetActive(true);
  RunFrames(2);
  EXPECT_TRUE(banner->face->activeSelf());
}

}  // namespace
