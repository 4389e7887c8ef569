// Cross promotion against a loopback server: the switches, image downloads, the video cache that
// keeps no partial file and refuses names that are not plain file names, and the installed check.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/net/image_decoder.h"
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
  // The picture goes through a file because SavePng writes to a path; the bytes are then read back
  // and the file removed. With the defaults this gives a 2 x 1 opaque image, a size that cannot be
  // mistaken for the one-pixel-wide blank the tests expect from a failed decode.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 30, 30, 255));
  // One file per process: the test programs run side by side.
  const std::string path =
      (fs::temp_directory_path() / ("fruitspin-promo-icon-" + std::to_string(::getpid()) + ".png")).string();
  // The result is kept in a variable so that the surface is freed on both outcomes. A failed save
  // returns an empty string, which SetUp asserts against.
  const bool saved = ScreenCapture::SavePng(surface, path);
  SDL_FreeSurface(surface);
  if (!saved) return "";
  std::ifstream in(path, std::ios::binary);
  // The empty braces become a default-constructed iterator, which marks the end of the stream, so
  // the whole file is read, zero bytes included.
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
  // Where the video at this address of the test server is cached.
  std::string Cached(const std::string& path) const {
    return CrossPromotionController::CacheFolder() + "/" +
           CrossPromotionController::CacheName(server.Url(path));
  }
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
  // An enable value of 2 is neither off nor on: the other switches must still be stored, while
  // promotion stays off because only 1 counts.
  SetUrl("", 1, 0, 2);
  EXPECT_FALSE(promo()->EnableCrossPromotion);
  // The default of -1 tells a switch that was never stored from one stored as 0.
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
  // A failed decode still calls back with a sprite, so the wait is for a non-null result and the
  // width of 1 is what marks it as the blank.
  ASSERT_TRUE(WaitFor([&] { return junk != nullptr; }));
  EXPECT_EQ(junk->width, 1);
  std::string text;
  // The callback writes to a local by reference, so the test has to wait for the answer before
  // that local goes out of scope.
  promo()->GetText(server.Url("/text"), [&](std::string t) { text = t; });
  ASSERT_TRUE(WaitFor([&] { return !text.empty(); }));
  EXPECT_EQ(text, "promo text");
}

TEST_F(CrossPromotionTest, ImagesOverTheirLimitsGiveABlankAndSayWhy) {
  // The first case is at the width limit and keeps its size. The second is one pixel over it. The
  // third has 8 + 9437184 bytes, above the limit of 8388608, and is refused for its size in bytes.
  struct Case {
    const char* path;
    int width;           // of what the callback gets
    const char* reason;  // logged, or nullptr
  } cases[] = {{"/widest.png", 4096, nullptr},
               {"/wide.png", 1, "4097 x 1 pixels"},
               {"/heavy.png", 1, "larger than the 8388608 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Without this, a reason logged by an earlier case could satisfy the check of a later one.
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
  EXPECT_FALSE(fs::exists(Cached("/promo/clip.mp4")));
}

TEST_F(CrossPromotionTest, AVideoIsDownloadedOnceAndThenAnsweredFromTheCache) {
  std::string first, second;
  promo()->GetVideo(server.Url("/promo/clip.mp4"), [&](std::string p) { first = p; });
  ASSERT_TRUE(WaitFor([&] { return !first.empty(); }));
  EXPECT_EQ(first, Cached("/promo/clip.mp4"));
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
    EXPECT_FALSE(fs::exists(Cached(path)));
    EXPECT_FALSE(fs::exists(Cached(path) + ".part"));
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
    fs::remove(Cached("/promo/clip.mp4"));
    fs::remove(Cached("/promo/end.mp4"));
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
    EXPECT_EQ(promo()->videoPath, c.startCached ? Cached("/promo/clip.mp4") : "");
    EXPECT_EQ(promo()->videoPathEndgame, c.endCached ? Cached("/promo/end.mp4") : "");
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

TEST_F(CrossPromotionTest, CacheNamesAreDigestsOfTheWholeAddressWithItsExtension) {
  const std::string clip = CrossPromotionController::CacheName("http://x/promo/clip.mp4");
  EXPECT_EQ(clip.size(), 16u + 4u) << clip;
  EXPECT_EQ(clip.substr(16), ".mp4");
  EXPECT_EQ(clip.find_first_not_of("0123456789abcdef"), 16u) << clip;
  EXPECT_EQ(CrossPromotionController::CacheName("http://x/promo/clip.mp4"), clip);  // the same every time
  struct Case {
    std::string url, extension;
  } cases[] = {{"http://y/promo/clip.mp4", ".mp4"},
               {"http://x/other/clip.mp4", ".mp4"},
               {"http://x/promo/CLIP.WEBM?v=2#t", ".webm"},
               {"http://x/promo/", ""},
               {"http://x/..", ""},
               {"http://x/a\\..\\b", ""},
               {"http://x/prefs.json", ".json"},
               {"http://x/a.b/c", ""},
               {"http://x/v.m p4", ""},
               {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string name = CrossPromotionController::CacheName(c.url);
    EXPECT_NE(name, clip);
    EXPECT_EQ(name.substr(std::min<size_t>(16, name.size())), c.extension);
    EXPECT_EQ(name.find_first_of("/\\ "), std::string::npos);
  }
  int answers = 0;
  promo()->GetVideo("file:///etc/passwd", [&](std::string) { ++answers; });
  RunFrames(5);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(Logged("only http and https videos"));
}

// An address whose last piece names one of the game's own files reaches only the cache folder:
// the saved game, the lock and the log are neither played nor deleted.
TEST_F(CrossPromotionTest, VideoAddressesNamingTheGamesOwnFilesLeaveThemAlone) {
  LocalRecordApplied();
  const std::string data = Device::PersistentDataPath();
  PlayerPrefs::Save();
  PlayerPrefs::Current()->WaitForWriter();  // its temporary renamed away before the folder is listed
  for (const char* name : {"prefs.json", "fruitspin.lock", "fruitspin.log"})
    std::ofstream(data + "/" + name, std::ios::app) << "";  // each there, whatever the run wrote
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(data))
    if (e.is_regular_file()) before[e.path().filename().string()] = e.path().string();
  for (const auto& [name, path] : before) {
    SCOPED_TRACE(name);
    server.Answer("/promo/" + name, 200, "not a video", "video/mp4");
    for (const std::string& url : {server.Url("/promo/" + name), "ftp://127.0.0.1:9/" + name}) {
      promo()->SetUrl({.videoUrl = url,
                       .videoUrlEndGame = url,
                       .androidApp = "com.demo.juicy",
                       .iosApp = "1",
                       .startVideo = 1,
                       .endVideo = 1,
                       .enable = 1});
      if (url.rfind("http", 0) == 0)
        EXPECT_TRUE(WaitFor([&] { return !promo()->videoPath.empty(); }));
      else
        RunFrames(3);
      EXPECT_NE(promo()->videoPath, path);
      if (!promo()->videoPath.empty()) promo()->DropBrokenVideo(promo()->videoPath, "no picture");
      promo()->DropBrokenVideo(path, "no picture");  // even asked outright
      EXPECT_TRUE(fs::exists(path)) << "deleted by the address " << url;
    }
  }
}

// The start and end videos at one address, or two addresses ending alike: one download each,
// every caller answered with a whole file of its own address.
TEST_F(CrossPromotionTest, ASecondRequestForAVideoOnItsWayWaitsForTheSameDownload) {
  server.Answer("/other/clip.mp4", 200, std::string(7000, 'o'), "video/mp4");
  std::vector<std::string> answers(3);
  promo()->GetVideo(server.Url("/promo/clip.mp4"), [&](std::string p) { answers[0] = p; });
  promo()->GetVideo(server.Url("/promo/clip.mp4"), [&](std::string p) { answers[1] = p; });
  promo()->GetVideo(server.Url("/other/clip.mp4"), [&](std::string p) { answers[2] = p; });
  ASSERT_TRUE(WaitFor([&] { return !answers[0].empty() && !answers[1].empty() && !answers[2].empty(); }));
  EXPECT_EQ(answers[0], Cached("/promo/clip.mp4"));
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_EQ(answers[2], Cached("/other/clip.mp4"));
  EXPECT_EQ(server.Hits("/promo/clip.mp4"), 1);
  EXPECT_EQ(fs::file_size(answers[0]), 5000u);
  EXPECT_EQ(fs::file_size(answers[2]), 7000u);
  EXPECT_FALSE(Logged("cannot move"));
}

// Addresses and package names from the record reach the log escaped and cut, on one line each.
TEST_F(CrossPromotionTest, OutsideTextReachesTheLogEscapedAndShort) {
  LocalRecordApplied();
  ClearLog();
  const std::string forged = "\nERROR: forged line\x1b[31m" + std::string(100000, 'z');
  // Control characters never pass the address check; a long address that does is fetched.
  const std::string longVideo = server.Url("/promo/forged" + std::string(100000, 'z') + ".mp4");
  promo()->SetUrl({.iconUrl = server.Url("/junk.png?") + forged,
                   .bannerUrl = "ftp://x/" + forged,
                   .videoUrl = longVideo,
                   .videoUrlEndGame = "gopher://x/" + forged,
                   .androidApp = "com.demo/" + forged,
                   .iosApp = "1",
                   .startVideo = 1,
                   .endVideo = 1,
                   .enable = 1});
  promo()->GetText("ftp://x/" + forged, {});
  EXPECT_FALSE(promo()->OpenStorePage());
  ASSERT_TRUE(WaitFor([&] { return Logged("video download failed"); }));
  promo()->DropBrokenVideo(Device::PersistentDataPath() + "/" + forged, forged);
  int lines = 0;
  for (const auto& line : logLines_) {
    if (line.find("forged") == std::string::npos) continue;
    ++lines;
    EXPECT_LT(line.size(), 1500u) << line.substr(0, 200);
    EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line.substr(0, 200);
  }
  EXPECT_GE(lines, 7);
}

// Quitting while a promotion image decodes (a progressive JPEG can take minutes) does not wait for
// the decoder: the routine that waits for it is dropped, and the worker ends on its own.
TEST_F(CrossPromotionTest, QuittingDoesNotWaitForAnImageStillDecoding) {
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false, left = false;
  ImageDecoder::SetBeforeDecodeForTests([&] {
    std::unique_lock<std::mutex> lock(m);
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
    left = true;
    cv.notify_all();
  });
  std::atomic<bool> releasedByTimer{false};
  std::thread timer([&] {
    std::unique_lock<std::mutex> lock(m);
    // Only a quit that waits for the decoder is still waiting when this runs out.
    if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; })) {
      releasedByTimer = true;
      release = true;
      cv.notify_all();
    }
  });
  int answers = 0;
  promo()->GetImage(server.Url("/icon.png"), [&](Sprite) { ++answers; });
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(m);
    return held;
  }));
  Engine::Get().Shutdown();
  running_ = false;
  EXPECT_FALSE(releasedByTimer) << "quitting waited for the decoder";
  EXPECT_EQ(answers, 0);
  {
    std::unique_lock<std::mutex> lock(m);
    release = true;
    cv.notify_all();
    cv.wait(lock, [&] { return left; });
  }
  timer.join();
  ImageDecoder::SetBeforeDecodeForTests({});
}

TEST_F(CrossPromotionTest, InstalledAppsComeFromThePackageList) {
  EXPECT_FALSE(promo()->CheckAppInstallation("com.demo.juicy"));
  // The setting is changed while the controller is already running, so the answer has to follow
  // the current list and not one read at start.
  Settings::Set("installed_packages", nlohmann::json::array({"com.demo.juicy"}));
  EXPECT_TRUE(promo()->CheckAppInstallation("com.demo.juicy"));
  EXPECT_FALSE(promo()->CheckAppInstallation("com.demo.other"));
  EXPECT_FALSE(promo()->CheckAppInstallation(""));
}

class PromotionIconTest : public CrossPromotionTest {
 protected:
  // The component sits on the holder and the face is a child, so hiding the face does not
  // deactivate the object that has to show it again.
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
  // Waiting for the picture first makes sure the face is hidden because of the menu switch and not
  // because nothing has arrived yet.
  ASSERT_TRUE(WaitFor([this] { return promo()->appIcon != nullptr; }));
  RunFrames(2);
  EXPECT_FALSE(icon->face->activeSelf());
  SetUrl(server.Url("/icon.png"), 1, 0, 1);
  ASSERT_TRUE(WaitFor([this] { return icon->face->activeSelf(); }));
  EXPECT_EQ(icon->iconImage->texture, promo()->appIcon);
  // Changing the flag directly, with the picture still loaded, shows that the icon keeps checking
  // it after it has appeared.
  promo()->EnableCrossPromotion = false;
  RunFrames(2);
  EXPECT_FALSE(icon->face->activeSelf());
}

TEST_F(PromotionIconTest, OnlyAPlainPackageNameGoesIntoTheStoreAddress) {
  Settings::Set("promo_store_url_prefix", "https://store.example/app?id=");
  // Only the growth of the list is checked, so addresses opened earlier do not matter.
  const size_t before = Device::OpenedUrls().size();
  promo()->AndroidAppPackage = "com.demo.juicy";
  icon->Open();
  ASSERT_EQ(Device::OpenedUrls().size(), before + 1);
  EXPECT_EQ(Device::OpenedUrls().back(), "https://store.example/app?id=com.demo.juicy");
  // The & and = would add a second parameter to the store address; the name is refused whole, so
  // the count stays at before + 1.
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
  // Both switches are on and the panel is open, so the blank image is the only thing left to keep
  // the slot hidden.
  Apply(server.Url("/junk.png"), 1, 1);  // answers no image: a blank, and no slot
  ASSERT_TRUE(WaitFor([this] { return promo()->appBanner != nullptr; }));
  RunFrames(2);
  EXPECT_FALSE(banner->face->activeSelf());

  Apply(server.Url("/banner.png"), 1, 0);  // allowed on the settings panel only
  // The blank from the first record may still be in appBanner, so a non-null check would not be
  // enough; a width above 1 means the real picture has arrived.
  ASSERT_TRUE(WaitFor([this] { return promo()->appBanner && promo()->appBanner->width > 1; }));
  RunFrames(2);
  EXPECT_FALSE(banner->face->activeSelf());

  Apply(server.Url("/banner.png"), 0, 1);
  ASSERT_TRUE(WaitFor([this] { return banner->face->activeSelf(); }));
  EXPECT_EQ(banner->bannerImage->sprite, promo()->appBanner);
  panel->SetActive(false);  // its screen closes
  RunFrames(2);
  EXPECT_FALSE(banner->face->activeSelf());
  // No new record is applied here: the slot must come back by itself from the switch and image it
  // already has.
  panel->SetActive(true);
  RunFrames(2);
  EXPECT_TRUE(banner->face->activeSelf());
}

}  // namespace
