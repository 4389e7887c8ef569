// Cross promotion: switches in the store, image and text downloads as waiting routines, and the
// video cache that never keeps a partial file.
#include "services/cross_promotion/cross_promotion_controller.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <future>

#include "platform/core/game_object.h"
#include "platform/core/kept_instance.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/net/http.h"
#include "platform/net/image_decoder.h"
#include "platform/net/outside_text.h"
#include "platform/sdk/social.h"
#include "platform/store/preference_store.h"

namespace Tolvane::CrossPromotion {
namespace {

Sprite Blank() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  return SpriteLibrary::FromSurface("promo_blank", s);
}

}  // namespace

int CrossPromotionController::EnableVideoOnStart() { return PlayerPrefs::GetInt("EnableVideoOnStart", 0); }
void CrossPromotionController::SetEnableVideoOnStart(int v) { PlayerPrefs::SetInt("EnableVideoOnStart", v); }
int CrossPromotionController::EnableVideoOnEndgame() {
  return PlayerPrefs::GetInt("EnableVideoOnEndgame", 0);
}
void CrossPromotionController::SetEnableVideoOnEndgame(int v) {
  PlayerPrefs::SetInt("EnableVideoOnEndgame", v);
}
int CrossPromotionController::EnableIconOnMenu() { return PlayerPrefs::GetInt("EnableIconOnMenu", 0); }
void CrossPromotionController::SetEnableIconOnMenu(int v) { PlayerPrefs::SetInt("EnableIconOnMenu", v); }
int CrossPromotionController::EnableIconOnEndgame() { return PlayerPrefs::GetInt("EnableIconOnEndgame", 0); }
void CrossPromotionController::SetEnableIconOnEndgame(int v) {
  PlayerPrefs::SetInt("EnableIconOnEndgame", v);
}
int CrossPromotionController::EnableBannerOnSetting() {
  return PlayerPrefs::GetInt("EnableBannerOnSetting", 0);
}
void CrossPromotionController::SetEnableBannerOnSetting(int v) {
  PlayerPrefs::SetInt("EnableBannerOnSetting", v);
}
int CrossPromotionController::EnableBannerOnEndGame() {
  return PlayerPrefs::GetInt("EnableBannerOnEndGame", 0);
}
void CrossPromotionController::SetEnableBannerOnEndGame(int v) {
  PlayerPrefs::SetInt("EnableBannerOnEndGame", v);
}

void CrossPromotionController::Awake() { KeepInstance(instance, this); }

void CrossPromotionController::OnDestroy() { ForgetInstance(instance, this); }

void CrossPromotionController::SetUrl(const PromotionConfig& config) {
  iconURL = config.iconUrl;
  bannerURL = config.bannerUrl;
  videoURL = config.videoUrl;
  videoURLEndgame = config.videoUrlEndGame;
  AndroidAppPackage = config.androidApp;
  IOSAppID = config.iosApp;
  SetEnableVideoOnStart(config.startVideo);
  SetEnableVideoOnEndgame(config.endVideo);
  SetEnableIconOnMenu(config.menuIcon);
  SetEnableIconOnEndgame(config.endIcon);
  SetEnableBannerOnSetting(config.settingBanner);
  SetEnableBannerOnEndGame(config.endgameBanner);
  PlayerPrefs::Save();
  GetImage(iconURL, [this](Sprite s) { appIcon = std::move(s); });
  GetImage(bannerURL, [this](Sprite s) { appBanner = std::move(s); });
  EnableCrossPromotion = config.enable == 1;
  // Only the videos a placement may show are fetched; a cached one answers at once.
  videoPath.clear();
  videoPathEndgame.clear();
  if (!EnableCrossPromotion) return;
  if (config.startVideo == 1)
    GetVideo(videoURL, [this, url = videoURL](std::string path) {
      if (url == videoURL) videoPath = std::move(path);
    });
  if (config.endVideo == 1)
    GetVideo(videoURLEndgame, [this, url = videoURLEndgame](std::string path) {
      if (url == videoURLEndgame) videoPathEndgame = std::move(path);
    });
}

Routine CrossPromotionController::Download(std::string url, std::function<void(const HttpResponse&)> step) {
  if (url.empty()) co_return;
  HttpRequest request = Http::Get(url);
  co_await request;
  step(request.response());
}

void CrossPromotionController::GetImage(const std::string& url, std::function<void(Sprite)> callback) {
  if (!url.empty() && !Http::IsAllowedUrl(url)) {
    Log::Error("Cross promotion: only http and https images are downloaded: " + OutsideText::ForLog(url));
    return;
  }
  StartCoroutine(DownloadImage(url, std::move(callback)));
}

Routine CrossPromotionController::DownloadImage(std::string url, std::function<void(Sprite)> callback) {
  if (url.empty()) co_return;
  HttpRequest request = Http::Get(url, {}, 10.0f, Http::kMaxImageBytes);
  co_await request;
  const HttpResponse& r = request.response();
  if (!r.ok)
    Log::Error("Cross promotion: image download failed: " + OutsideText::ForLog(url) + " " + r.error);
  // A large image takes a while to decode: a worker does it while the frames go on.
  std::future<ImageDecoder::Result> decoding = ImageDecoder::DecodeAsync(r.body);
  co_await WaitUntil{
      [&decoding] { return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
  ImageDecoder::Result image = decoding.get();
  if (r.ok && !image.surface)
    Log::Error("Cross promotion: the image at " + OutsideText::ForLog(url) + " is not shown: " + image.error);
  Sprite s = image.surface ? SpriteLibrary::FromSurface("promo:" + url, image.surface.release()) : nullptr;
  if (!s) s = Blank();
  if (callback) callback(s);
}

void CrossPromotionController::GetText(const std::string& url,
                                       const std::function<void(std::string)>& callback) {
  if (!url.empty() && !Http::IsAllowedUrl(url)) {
    Log::Error("Cross promotion: only http and https addresses are downloaded: " + url);
    return;
  }
  StartCoroutine(Download(url, [callback](const HttpResponse& r) {
    if (callback) callback(r.body);
  }));
}

std::string CrossPromotionController::CacheName(const std::string& url) {
  const size_t slash = url.rfind('/');
  std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return "";
  return name;
}

void CrossPromotionController::GetVideo(const std::string& url,
                                        const std::function<void(std::string)>& callback) {
  if (url.empty()) return;
  const std::string name = CacheName(url);
  if (name.empty()) {
    Log::Error("Cross promotion: the video address does not end in a file name; nothing cached: " + url);
    return;
  }
  const std::string path = Device::PersistentDataPath() + "/" + name;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    if (callback) callback(path);
    return;
  }
  if (!Http::IsAllowedUrl(url)) {
    Log::Error("Cross promotion: only http and https videos are downloaded: " + url);
    return;
  }
  Ref<CrossPromotionController> self(this);
  const auto maxBytes = static_cast<size_t>(
      std::clamp(Settings::GetNumber("promo_video_max_mb", 64.0), 0.0, 4096.0) * 1048576.0);
  Http::Download(
      url, path,
      [self, url, path, callback](const HttpResponse& r) {
        // The download lands under its final name only when complete, so a failure leaves no file.
        if (!r.ok) {
          Log::Error("Cross promotion: video download failed: " + OutsideText::ForLog(url) + " " + r.error);
          return;
        }
        if (self && callback) callback(path);
      },
      60.0f, maxBytes);
}

bool CrossPromotionController::OpenStorePage() const {
  if (AndroidAppPackage.empty()) return false;
  // The package name comes from the remote record; only a real package name goes into the address.
  for (char c : AndroidAppPackage)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') {
      Log::Error("The promoted app's package name is not a package name: " + AndroidAppPackage);
      return false;
    }
  const std::string prefix = Settings::GetString("promo_store_url_prefix");
  if (prefix.empty()) {
    Log::Info("No promo_store_url_prefix is set in the build settings; nothing to open");
    return false;
  }
  if (Device::OpenURL(prefix + AndroidAppPackage)) return true;
  Log::Error("Could not open the promoted app's page " + prefix + AndroidAppPackage);
  return false;
}

void CrossPromotionController::DropBrokenVideo(const std::string& path, const std::string& why) {
  Log::Error("Cross promotion: the video " + path + " cannot be played (" + why +
             "); it is skipped and deleted, so a later run downloads it again");
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) Log::Error("Cross promotion: could not delete " + path + ": " + ec.message());
  if (videoPath == path) videoPath.clear();
  if (videoPathEndgame == path) videoPathEndgame.clear();
}

bool CrossPromotionController::CheckAppInstallation(const std::string& bundleId) const {
  return SocialSdk::PackageManager::HasLaunchIntent(bundleId);
}

}  // namespace Tolvane::CrossPromotion
