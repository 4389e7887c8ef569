// Cross promotion in the real game scene against a loopback server that serves the remote record,
// an icon, a banner and two videos made here: each switch of the record turns its placement on
// and off, the placements cover no button and no native strip, every tap opens the store page,
// the videos play (once a run, never under a full-screen ad, muted with the sound switch off) and
// a broken video is skipped and deleted so the next run downloads it again.
//
// With FRUITSPIN_PROMO_SCREENSHOTS=DIR the run also writes a screenshot of each placement there
// (the README's pictures come from such a run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/sdk/remote_config.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/video/video_stream.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"
#include "services/cross_promotion/cross_promotion_controller.h"
#include "services/cross_promotion/cross_promotion_video.h"
#include "services/services/file_data.h"
#include "services/services/service_controller.h"
#include "tests/services/loopback_server.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_video.h"

namespace {

namespace fs = std::filesystem;
using Tolvane::CrossPromotion::CrossPromotionController;
using Tolvane::CrossPromotion::CrossPromotionVideo;

constexpr const char* kStore = "https://store.example/app?id=";
constexpr const char* kPackage = "com.demo.juicy";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A file of this process in the temporary folder, read back and removed.
std::string Bytes(const std::string& name, const std::function<bool(const std::string&)>& write) {
  const std::string path =
      (fs::temp_directory_path() / ("fruitspin-promo-" + std::to_string(::getpid()) + name)).string();
  std::string bytes = write(path) ? ReadFile(path) : "";
  fs::remove(path);
  return bytes;
}

// The promoted game's banner: its fruit on a sunset board with a play button.
const char* kBannerSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 100'><defs>"
    "<linearGradient id='board' x1='0%' y1='0%' x2='100%' y2='0%'>"
    "<stop offset='0%' stop-color='#7b2ff7'/><stop offset='100%' stop-color='#ff4f8b'/></linearGradient>"
    "<radialGradient id='shine' cx='35%' cy='30%' r='70%'><stop offset='0%' stop-color='#ffffff' "
    "stop-opacity='0.7'/><stop offset='100%' stop-color='#ffffff' stop-opacity='0'/></radialGradient></defs>"
    "<rect x='2' y='2' width='396' height='96' rx='20' fill='url(#board)' stroke='#1b2a4a' stroke-width='4'/>"
    "<path d='M 20 40 A 38 38 0 0 0 96 40 Z' fill='#3fb950' stroke='#1b2a4a' stroke-width='3'/>"
    "<path d='M 27 40 A 31 31 0 0 0 89 40 Z' fill='#ff5a5f'/>"
    "<circle cx='140' cy='52' r='30' fill='#ff9f1c' stroke='#1b2a4a' stroke-width='3'/>"
    "<circle cx='140' cy='52' r='30' fill='url(#shine)'/>"
    "<circle cx='200' cy='66' r='16' fill='#d7263d' stroke='#1b2a4a' stroke-width='3'/>"
    "<circle cx='228' cy='62' r='16' fill='#d7263d' stroke='#1b2a4a' stroke-width='3'/>"
    "<path d='M 200 50 Q 212 18 236 20 M 228 46 Q 228 30 236 20' fill='none' stroke='#3a7d44' "
    "stroke-width='4'/>"
    "<circle cx='340' cy='50' r='34' fill='#ffffff' stroke='#1b2a4a' stroke-width='4'/>"
    "<path d='M 328 30 L 358 50 L 328 70 Z' fill='#3fb950' stroke='#1b2a4a' stroke-width='3'/></svg>";

std::string Png(const std::string& name, const Sprite& art) {
  return Bytes(name + ".png",
               [&](const std::string& path) { return art && ScreenCapture::SavePng(art->surface, path); });
}

std::string Video(const std::string& name, const TestVideo& v) {
  return Bytes(name, [&](const std::string& path) {
    std::string error;
    return WriteTestVideo(path, v, &error);
  });
}

// Which placements a record switches on.
struct Switches {
  int menuIcon = 0, endIcon = 0, settingBanner = 0, endBanner = 0, startVideo = 0, endVideo = 0;
};

class PromotionScreensTest : public GameFixture {
 protected:
  PromotionScreensTest() {
    if (ShotsDir()) {
      screenWidth = 270;
      screenHeight = 480;
    }
  }
  static const char* ShotsDir() {
    const char* dir = std::getenv("FRUITSPIN_PROMO_SCREENSHOTS");
    return dir && *dir ? dir : nullptr;
  }

  // The server starts with the first launch (the art needs the engine) and serves every launch.
  void BeforeStart() override {
    if (!serverUp_) {
      server.Answer("/icon.png", 200, Png("icon", DemoAds::MakeDemoArt("promo_icon", 0x7b5cff, 128, 128)),
                    "image/png");
      server.Answer("/banner.png", 200,
                    Png("banner", SpriteLibrary::FromSvg("promo_banner", kBannerSvg, 600, 150)), "image/png");
      server.Answer("/start.mp4", 200, Video("start.mp4", {.frames = 60, .fps = 15, .sound = true}),
                    "video/mp4");
      server.Answer("/end.webm", 200,
                    Video("end.webm", {.vp9 = true,
                                       .width = 90,
                                       .height = 160,
                                       .frames = 90,
                                       .fps = 15,
                                       .sound = false,
                                       .background = 0x1fa86b,
                                       .laterBackground = 0x1fa86b}),
                    "video/webm");
      server.Answer("/broken.mp4", 200, "this is no video at all", "video/mp4");
      // A lookup that answers, so the local record never replaces the served one.
      server.Answer("/geo", 200, R"({"status":"success","countryCode":"VN"})");
      server.Route("/config", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        res.set_content(nlohmann::json{{"mobile_ads_android", served_}}.dump(), "application/json");
      });
      ASSERT_TRUE(server.Start());
      serverUp_ = true;
      Serve(Record({1, 1, 1, 1, 1, 1}));
    }
    RemoteConfigSdk::RemoteConfig::Reset();
    Settings::Set("remote_config_url", server.Url("/config"));
    Settings::Set("geolocation_url", server.Url("/geo"));
    Settings::Set("promo_store_url_prefix", kStore);
    PlayerPrefs::SetString("sound", sound);
  }

  // The cache file of the video the server holds at `path`.
  std::string CachedVideo(const std::string& path) const {
    return CrossPromotionController::CacheFolder() + "/" +
           CrossPromotionController::CacheName(server.Url(path));
  }
  std::string Record(const Switches& s, const std::string& video = "/start.mp4",
                     const std::string& videoEnd = "/end.webm") const {
    nlohmann::json r = {{"remoteAds", 1},
                        {"timeIntersitialDefault", 900},
                        {"timeIntersitialNext", 900},
                        {"timeIntersitialReplay", 900},
                        {"firstTime", 0},
                        {"enableCrossPromotion", 1},
                        {"iconUrl", server.Url("/icon.png")},
                        {"bannerUrl", server.Url("/banner.png")},
                        {"videoUrl", server.Url(video)},
                        {"videoUrlEndGame", server.Url(videoEnd)},
                        {"menuShowIcon", s.menuIcon},
                        {"endgameShowIcon", s.endIcon},
                        {"settingShowBanner", s.settingBanner},
                        {"endgameShowBanner", s.endBanner},
                        {"startShowVideo", s.startVideo},
                        {"endgameShowVideo", s.endVideo},
                        {"androidApp", kPackage},
                        {"iosApp", "123"},
                        {"countries",
                         {{{"code", "global"},
                           {"banner", "ADMOB"},
                           {"inter", "ADMOB"},
                           {"reward", "ADMOB"},
                           {"native", "ADMOB"}}}}};
    return r.dump();
  }
  void Serve(const std::string& record) {
    std::lock_guard lock(mutex_);
    served_ = record;
  }
  // Applies a record as the hub does when one arrives.
  void Apply(const std::string& record) {
    Tolvane::Services::FileData data;
    std::string error;
    ASSERT_TRUE(Tolvane::Services::FileData::FromJson(record, data, error)) << error;
    Tolvane::Services::ServiceController::instance->SetUpAds(data);
  }

  CrossPromotionController* promo() const { return CrossPromotionController::instance; }
  CrossPromotionVideo* video() const {
    GameObject* canvas = Object("promoVideoCanvas");
    return canvas ? canvas->GetComponent<CrossPromotionVideo>() : nullptr;
  }
  UIManager* ui() const { return game() ? game()->GetComponent<UIManager>() : nullptr; }

  // Frames until `done` holds or `realSeconds` of wall time pass: downloads and decoding run on
  // the real clock, far behind the headless game clock.
  bool WaitFor(const std::function<bool()>& done, double realSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // The served record has been applied and everything it names has arrived.
  bool WaitForDownloads() {
    const bool ok = WaitFor([this] {
      return promo() && promo()->EnableCrossPromotion && promo()->appIcon && promo()->appIcon->width > 1 &&
             promo()->appBanner && promo()->appBanner->width > 1 &&
             (promo()->EnableVideoOnStart() != 1 || !promo()->videoPath.empty()) &&
             (promo()->EnableVideoOnEndgame() != 1 || !promo()->videoPathEndgame.empty());
    });
    if (!ok)
      for (const auto& line : LogLines()) std::cerr << line << "\n";
    return ok;
  }
  void ToStartMenu() {
    if (RunUntil([this] { return Visible("buttonClaim"); }, 3)) Tap("buttonClaim");
    ASSERT_TRUE(RunUntil([this] { return Visible("startMenu"); }, 5));
  }
  // Runs until the video on screen shows moving pictures.
  bool WaitForPictures() {
    return WaitFor([this] {
      VideoStream* s = video() ? video()->Stream() : nullptr;
      return s && s->state() == VideoStream::State::Playing && s->framesShown() > 8;
    });
  }
  void Shot(const std::string& file) {
    if (!ShotsDir()) return;
    ScreenCapture::CaptureScreenshot((fs::path(ShotsDir()) / file).string());
    RunFrames(1);
  }
  size_t Opened() const { return Device::OpenedUrls().size(); }
  // Loads and shows a demo interstitial: a full-screen ad on screen.
  void ShowAnInterstitial() { ASSERT_TRUE(ShowDemoAd(DemoAds::Format::Interstitial)); }

  std::string sound = "on";
  LoopbackServer server;

 private:
  bool serverUp_ = false;
  std::mutex mutex_;
  std::string served_;
};

// Every placement widget, and where it is looked for.
const char* const kPlacements[] = {"buttonCrossPromotion",
                                   "buttonCrossPromotionBannerSetting",
                                   "buttonCrossPromotionWin",
                                   "buttonCrossPromotionBannerWin",
                                   "buttonCrossPromotionLose",
                                   "buttonCrossPromotionBannerLose",
                                   "promoVideo"};

TEST_F(PromotionScreensTest, EachSwitchOfTheRecordShowsItsPlacementAndNoOther) {
  ToStartMenu();
  ASSERT_TRUE(WaitForDownloads()) << "the served record or its material never arrived";
  // Everything came through the record: both videos are in the cache.
  EXPECT_TRUE(fs::is_regular_file(CachedVideo("/start.mp4")));
  EXPECT_TRUE(fs::is_regular_file(CachedVideo("/end.webm")));
  PlayerPrefs::SetInt("level", 2);  // as after level 1, which the win menu then names

  struct Case {
    const char* what;
    Switches on;
    std::set<std::string> expected;  // widget@screen
    const char* shotScreen;
    const char* shot;
  } cases[] = {
      {"nothing", {}, {}, nullptr, nullptr},
      {"menuShowIcon",
       {.menuIcon = 1},
       {"buttonCrossPromotion@start"},  // it steps aside for the open settings panel
       "start",
       "promo_icon_menu.png"},
      {"endgameShowIcon",
       {.endIcon = 1},
       {"buttonCrossPromotionWin@win", "buttonCrossPromotionLose@lose"},
       "win",
       "promo_icon_endgame.png"},
      {"settingShowBanner",
       {.settingBanner = 1},
       {"buttonCrossPromotionBannerSetting@settings"},
       "settings",
       "promo_banner_setting.png"},
      {"endgameShowBanner",
       {.endBanner = 1},
       {"buttonCrossPromotionBannerWin@win", "buttonCrossPromotionBannerLose@lose"},
       "win",
       "promo_banner_endgame.png"},
      {"startShowVideo", {.startVideo = 1}, {"promoVideo@start"}, "start", "promo_video_start.png"},
      {"endgameShowVideo",
       {.endVideo = 1},
       {"promoVideo@win", "promoVideo@lose"},
       "win",
       "promo_video_endgame.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(Record(c.on));
    ASSERT_TRUE(WaitForDownloads());
    std::set<std::string> seen;
    auto look = [&](const std::string& screen, const std::function<void()> open) {
      // Each new screen may show its video again (the once-a-run rule has its own test); the
      // settings panel opens over the start menu already looked at.
      if (screen != "settings") promo()->shownVideoOnStart = promo()->shownVideoOnEndgame = false;
      open();
      RunSeconds(1);
      for (const char* name : kPlacements)
        if (Visible(name)) seen.insert(std::string(name) + "@" + screen);
      if (c.shotScreen && screen == c.shotScreen) {
        if (Visible("promoVideo")) {
          EXPECT_TRUE(WaitForPictures());
          RunUntil([this] { return Visible("btnClosePromoVideo"); }, 3.5f);  // the picture with both buttons
        }
        Shot(c.shot);
      }
      if (video()->Playing()) video()->Close();
    };
    // One screen at a time: the start menu closes the end menus, and is closed before them.
    look("start", [&] { ui()->ShowStartMenu(); });
    look("settings", [&] { Tap("buttonSettings"); });
    Tap("buttonSettings");  // closes it again
    look("win", [&] {
      ui()->HideStartMenu();
      ui()->ShowWinMenu();
    });
    look("lose", [&] {
      ui()->ShowStartMenu();
      ui()->HideStartMenu();
      ui()->ShowLoseMenu();
    });
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(PromotionScreensTest, ThePlacementsCoverNoButtonNativeStripOrMascot) {
  ToStartMenu();
  Apply(Record({1, 1, 1, 1, 0, 0}));
  ASSERT_TRUE(WaitForDownloads());
  auto overlaps = [](Rect a, Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  auto rect = [](GameObject* o) { return static_cast<RectTransform*>(o->transform())->CanvasRect(); };
  struct Screen {
    const char* what;
    std::function<void()> open;
    std::vector<const char*> slots, keepClear;
  } screens[] = {
      {"start menu",
       [&] { ui()->ShowStartMenu(); },
       {"buttonCrossPromotion"},
       {"tapToPlay", "buttonGift", "textGiftTime", "btnAdsCoin", "levelPill", "buttonShop", "buttonMissions",
        "cats1", "settings", "cash"}},
      {"settings panel",
       [&] { Tap("buttonSettings"); },
       {"buttonCrossPromotionBannerSetting"},
       {"settings", "keysPanel", "buttonGift", "btnAdsCoin", "cats1", "cash"}},
      {"win menu",
       [&] {
         Tap("buttonSettings");
         ui()->HideStartMenu();
         ui()->ShowWinMenu();
       },
       {"buttonCrossPromotionWin", "buttonCrossPromotionBannerWin"},
       {"btnToSpin", "buttonNextLevel", "nativePanel1", "popup", "cash", "cats4"}},
      {"lose menu",
       [&] { ui()->ShowLoseMenu(); },
       {"buttonCrossPromotionLose", "buttonCrossPromotionBannerLose"},
       {"btnMenu", "btnContinue", "nativePanel2", "popupLose", "cash", "cats6"}},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.what);
    screen.open();
    RunSeconds(1);  // buttons have slid in, the settings panel has opened
    for (size_t i = 0; i < screen.slots.size(); ++i) {
      GameObject* placed = Widget(screen.slots[i]);
      ASSERT_NE(placed, nullptr) << screen.slots[i];
      for (const char* other : screen.keepClear) {
        GameObject* o = Object(other);
        ASSERT_NE(o, nullptr) << other;
        EXPECT_FALSE(overlaps(rect(placed), rect(o))) << screen.slots[i] << " covers " << other;
      }
      for (size_t j = i + 1; j < screen.slots.size(); ++j)
        EXPECT_FALSE(overlaps(rect(placed), rect(Widget(screen.slots[j]))))
            << screen.slots[i] << " covers " << screen.slots[j];
    }
  }
}

TEST_F(PromotionScreensTest, ATapOnEachPlacementOpensTheStorePage) {
  ToStartMenu();
  Apply(Record({1, 1, 1, 1, 0, 0}));
  ASSERT_TRUE(WaitForDownloads());
  const std::string store = std::string(kStore) + kPackage;
  struct Step {
    std::function<void()> open;
    const char* button;
  } steps[] = {
      {[&] { ui()->ShowStartMenu(); }, "buttonCrossPromotion"},
      {[&] { Tap("buttonSettings"); }, "buttonCrossPromotionBannerSetting"},
      {[&] {
         Tap("buttonSettings");  // closes the panel; the start menu goes, as when a level starts
         ui()->HideStartMenu();
         ui()->ShowWinMenu();
       },
       "buttonCrossPromotionWin"},
      {[] {}, "buttonCrossPromotionBannerWin"},
      {[&] {
         ui()->ShowStartMenu();  // closes the win menu
         ui()->HideStartMenu();
         ui()->ShowLoseMenu();
       },
       "buttonCrossPromotionLose"},
      {[] {}, "buttonCrossPromotionBannerLose"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    s.open();
    RunSeconds(1);
    const size_t before = Opened();
    ASSERT_TRUE(Tap(s.button));
    ASSERT_EQ(Opened(), before + 1);
    EXPECT_EQ(Device::OpenedUrls().back(), store);
  }
}

TEST_F(PromotionScreensTest, TheStartVideoPlaysToItsEndOnceARunWithSoundAndALateCloseButton) {
  Serve(Record({.startVideo = 1}));
  Relaunch();
  ASSERT_TRUE(WaitForDownloads());
  AudioDevice::TakePlayedLog();
  ToStartMenu();
  ASSERT_TRUE(RunUntil([this] { return Visible("promoVideo"); }, 1));
  EXPECT_TRUE(Visible("btnPromoVideoStore"));
  EXPECT_FALSE(Visible("btnClosePromoVideo"));
  RunSeconds(2.8f);
  EXPECT_FALSE(Visible("btnClosePromoVideo"));
  RunSeconds(0.3f);
  EXPECT_TRUE(Visible("btnClosePromoVideo"));
  ASSERT_TRUE(video()->Playing());
  EXPECT_TRUE(SoundManager::Instance->audioSource->mute) << "the music keeps on under the video";
  ASSERT_TRUE(WaitFor([this] { return !video()->Playing(); }));
  EXPECT_TRUE(Logged("the video ended"));
  EXPECT_FALSE(Visible("promoVideo"));
  EXPECT_FALSE(SoundManager::Instance->audioSource->mute);
  const auto played = AudioDevice::TakePlayedLog();
  EXPECT_NE(std::find(played.begin(), played.end(),
                      "video:" + fs::path(CachedVideo("/start.mp4")).filename().string()),
            played.end());

  ui()->ShowStartMenu();  // back on the start menu in the same run: not again
  RunSeconds(2);
  EXPECT_FALSE(Visible("promoVideo"));

  Relaunch();  // the next run plays it again, from the cache
  ASSERT_TRUE(WaitForDownloads());
  ToStartMenu();
  EXPECT_TRUE(RunUntil([this] { return Visible("promoVideo"); }, 1));
  EXPECT_EQ(server.Hits("/start.mp4"), 1);
}

TEST_F(PromotionScreensTest, EscapeLeavesTheStartVideoAloneUntilItsCloseButtonShowsThenClosesIt) {
  Serve(Record({.startVideo = 1}));
  Relaunch();
  ASSERT_TRUE(WaitForDownloads());
  ToStartMenu();
  ASSERT_TRUE(RunUntil([this] { return Visible("promoVideo"); }, 1));
  ASSERT_FALSE(Visible("btnClosePromoVideo"));
  for (const char* key : {"Escape", "Pad B"}) {
    PressKey(key);
    EXPECT_FALSE(Engine::Get().QuitRequested()) << key << " quit the game from under the video";
    EXPECT_TRUE(video()->Playing()) << key << " closed the video before its close button showed";
  }
  ASSERT_TRUE(RunUntil([this] { return Visible("btnClosePromoVideo"); }, 3.5f));
  ASSERT_TRUE(video()->Playing());
  PressKey("Escape");
  EXPECT_FALSE(Engine::Get().QuitRequested());
  EXPECT_FALSE(video()->Playing()) << "Escape did not press the shown close button";
  EXPECT_FALSE(Visible("promoVideo"));
  EXPECT_TRUE(Visible("startMenu"));
}

TEST_F(PromotionScreensTest, TheEndVideoWaitsForAFullScreenAdThenPlaysMutedWithItsButtons) {
  sound = "off";
  Relaunch();
  ToStartMenu();
  Apply(Record({.endVideo = 1}));
  ASSERT_TRUE(WaitForDownloads());
  ShowAnInterstitial();
  AudioDevice::TakePlayedLog();

  ui()->ShowLoseMenu();
  RunSeconds(2);
  EXPECT_FALSE(Visible("promoVideo")) << "a video came up over a full-screen ad";
  ASSERT_TRUE(DemoAds::Network::FinishShowing(true));
  ASSERT_TRUE(RunUntil([this] { return Visible("promoVideo"); }, 1));
  ASSERT_TRUE(WaitForPictures());
  for (const auto& clip : AudioDevice::TakePlayedLog()) EXPECT_NE(clip.rfind("video:", 0), 0u) << clip;

  const size_t before = Opened();
  ASSERT_TRUE(Tap("btnPromoVideoStore"));
  ASSERT_EQ(Opened(), before + 1);
  EXPECT_EQ(Device::OpenedUrls().back(), std::string(kStore) + kPackage);
  ASSERT_TRUE(RunUntil([this] { return Visible("btnClosePromoVideo"); }, 3.5f));
  ASSERT_TRUE(video()->Playing());
  ASSERT_TRUE(Tap("btnClosePromoVideo"));
  EXPECT_FALSE(Visible("promoVideo"));

  ui()->ShowWinMenu();  // the next level's end in the same run: not again
  RunSeconds(2);
  EXPECT_FALSE(Visible("promoVideo"));
}

TEST_F(PromotionScreensTest, AFullScreenAdThatComesUpClosesTheVideo) {
  ToStartMenu();
  Apply(Record({.startVideo = 1}));
  ASSERT_TRUE(WaitForDownloads());
  ASSERT_TRUE(RunUntil([this] { return Visible("promoVideo"); }, 1));
  ShowAnInterstitial();
  RunFrames(2);
  EXPECT_FALSE(Visible("promoVideo"));
  EXPECT_FALSE(video()->Playing());
  EXPECT_TRUE(Logged("a full-screen ad came up"));
}

TEST_F(PromotionScreensTest, ABrokenVideoIsSkippedAndDeletedSoTheNextRunDownloadsItAgain) {
  Serve(Record({.startVideo = 1}, "/broken.mp4"));
  Relaunch();
  ASSERT_TRUE(WaitForDownloads());
  const std::string cached = CachedVideo("/broken.mp4");
  ASSERT_TRUE(fs::is_regular_file(cached));
  ToStartMenu();
  ASSERT_TRUE(WaitFor([this] { return Logged("cannot be played"); }));
  RunFrames(2);
  EXPECT_FALSE(Visible("promoVideo"));
  EXPECT_FALSE(fs::exists(cached));
  EXPECT_TRUE(promo()->videoPath.empty());
  EXPECT_EQ(server.Hits("/broken.mp4"), 1);

  Relaunch();  // the start menu may come up (and the video fail again) before a look at its path
  EXPECT_TRUE(WaitFor([this] { return server.Hits("/broken.mp4") == 2; }));
}

}  // namespace
