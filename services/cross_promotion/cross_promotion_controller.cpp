// Cross promotion: switches in the store, image and text downloads as waiting routines, and the
// video cache that never keeps a partial file.
#include "services/cross_promotion/cross_promotion_controller.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// Takes in one promotion record through SetUrl, stores its switches in the preferences and starts
// the downloads it names. Images arrive later through coroutines that decode on a worker, and
// videos arrive as paths to cached files. Results land in public fields that the icon, banner and
// video components poll, so an empty sprite or path means "not ready". The same object opens the
// store page and forgets a video that turned out to be unplayable.
Sprite Blank() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  return SpriteLibrary::FromSurface("promo_blank", s);
}

}  // namespace

// The six switches follow one pattern: a missing key reads as 0, which is off, and the setters do
// not save, so their caller has to call PlayerPrefs::Save once it has set them.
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

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could dangle. An empty address ends it without calling step; a failed response
// still reaches step.
Routine CrossPromotionController::Download(std::string url, std::function<void(const HttpResponse&)> step) {
  if (url.empty()) co_return;
  HttpRequest request = Http::Get(url);
  co_await request;
  step(request.response());
}

void CrossPromotionController::GetImage(const OutsideText::Text& url, std::function<void(Sprite)> callback) {
  if (!url.empty() && !Http::IsAllowedUrl(url.raw())) {
    Log::Error("Cross promotion: only http and https images are downloaded: " + url);
    return;
  }
  StartCoroutine(DownloadImage(url, std::move(callback)));
}

Routine CrossPromotionController::DownloadImage(OutsideText::Text url, std::function<void(Sprite)> callback) {
  if (url.empty()) co_return;
  HttpRequest request = Http::Get(url.raw(), {}, 10.0f, Http::kMaxImageBytes);
  co_await request;
  const HttpResponse& r = request.response();
  if (!r.ok) Log::Error("Cross promotion: image download failed: " + url + " " + OutsideText::Text(r.error));
  // A large image takes a while to decode: a worker does it while the frames go on. Leaving the
  // scene or quitting drops this routine, and with it the future, without waiting for the worker.
  std::future<ImageDecoder::Result> decoding = ImageDecoder::DecodeAsync(r.body);
  co_await WaitUntil{
      [&decoding] { return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
  ImageDecoder::Result image = decoding.get();
  if (r.ok && !image.surface)
    Log::Error("Cross promotion: the image at " + url + " is not shown: " + OutsideText::Text(image.error));
  Sprite s =
      image.surface ? SpriteLibrary::FromSurface("promo:" + url.raw(), image.surface.release()) : nullptr;
  if (!s) s = Blank();
  if (callback) callback(s);
}

void CrossPromotionController::GetText(const OutsideText::Text& url,
                                       const std::function<void(std::string)>& callback) {
  if (!url.empty() && !Http::IsAllowedUrl(url.raw())) {
    Log::Error("Cross promotion: only http and https addresses are downloaded: " + url);
    return;
  }
  StartCoroutine(Download(url.raw(), [callback](const HttpResponse& r) {
    if (callback) callback(r.body);
  }));
}

std::string CrossPromotionController::CacheFolder() { return Device::PersistentDataPath() + "/promo_videos"; }

std::string CrossPromotionController::CacheName(const std::string& url) {
  // FNV-1a, 64 bits: the name only has to differ between addresses and be the same every run.
  uint64_t digest = 14695981039346656037ull;
  for (const unsigned char c : url) digest = (digest ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  // The extension of the address's path (its query and fragment left out), when it is plain.
  const std::string pathPart = url.substr(0, url.find_first_of("?#"));
  const std::string last =
      pathPart.substr(pathPart.rfind('/') == std::string::npos ? 0 : pathPart.rfind('/') + 1);
  const size_t dot = last.rfind('.');
  std::string extension = dot == std::string::npos ? "" : last.substr(dot + 1);
  const bool plain =
      !extension.empty() && extension.size() <= 8 &&
      std::all_of(extension.begin(), extension.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
  if (!plain) return hex;
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::string(hex) + "." + extension;
}

namespace {

// The cache folder, made when missing; false (logged) when it cannot be used. A link or a file
// in its place is not followed.
bool PrepareCacheFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  const int err = errno;
  struct stat st {};
  if (err == EEXIST && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  Log::Error("Cross promotion: the video cache " + folder + " cannot be used (" +
             (err == EEXIST ? std::string("something else has its name") : std::strerror(err)) +
             "); no video is cached");
  return false;
}

bool IsCachedFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void CrossPromotionController::GetVideo(const OutsideText::Text& url,
                                        const std::function<void(std::string)>& callback) {
  if (url.empty()) return;
  // The address is checked before anything is looked up on the disk.
  if (!Http::IsAllowedUrl(url.raw())) {
    Log::Error("Cross promotion: only http and https videos are downloaded: " + url);
    return;
  }
  const std::string folder = CacheFolder();
  if (!PrepareCacheFolder(folder)) return;
  const std::string path = folder + "/" + CacheName(url.raw());
  if (IsCachedFile(path)) {
    if (callback) callback(path);
    return;
  }
  // One download a file: a second caller (the start and end videos at one address) waits for it.
  auto [waiting, first] = videoWaiters_.try_emplace(path);
  waiting->second.push_back(callback);
  if (!first) return;
  Ref<CrossPromotionController> self(this);
  const auto maxBytes = static_cast<size_t>(
      std::clamp(Settings::GetNumber("promo_video_max_mb", 64.0), 0.0, 4096.0) * 1048576.0);
  Http::Download(
      url.raw(), path,
      [self, url, path](const HttpResponse& r) {
        if (!self) return;
        auto node = self->videoWaiters_.extract(path);
        // The download lands under its final name only when complete, so a failure leaves no file.
        if (!r.ok) {
          Log::Error("Cross promotion: video download failed: " + url + " " + OutsideText::Text(r.error));
          return;
        }
        if (node.empty()) return;
        for (const auto& callback : node.mapped())
          if (callback) callback(path);
      },
      60.0f, maxBytes);
}

bool CrossPromotionController::OpenStorePage() const {
  if (AndroidAppPackage.empty()) return false;
  // The package name comes from the remote record; only a real package name goes into the address.
  for (char c : AndroidAppPackage)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') {
      Log::Error("The promoted app's package name is not a package name: " +
                 OutsideText::Text(AndroidAppPackage));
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

void CrossPromotionController::DropBrokenVideo(const std::string& path, const OutsideText::Text& why) {
  if (videoPath == path) videoPath.clear();
  if (videoPathEndgame == path) videoPathEndgame.clear();
  // Only a download of the game's own is deleted: a name in the cache folder, as CacheName makes.
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  const bool ours =
      file.parent_path() == std::filesystem::path(CacheFolder()) && name.size() >= 16 &&
      std::all_of(name.begin(), name.begin() + 16, [](unsigned char c) { return std::isxdigit(c); }) &&
      (name.size() == 16 || name[16] == '.') && IsCachedFile(path);
  if (!ours) {
    Log::Error("Cross promotion: the video " + OutsideText::Text(path) + " cannot be played (" + why +
               "); it is skipped, and left alone: it is not one of the game's downloads");
    return;
  }
  Log::Error("Cross promotion: the video " + path + " cannot be played (" + why +
             "); it is skipped and deleted, so a later run downloads it again");
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) Log::Error("Cross promotion: could not delete " + path + ": " + ec.message());
}

bool CrossPromotionController::CheckAppInstallation(const std::string& bundleId) const {
  return SocialSdk::PackageManager::HasLaunchIntent(bundleId);
}

}  // namespace Tolvane::CrossPromotion
