// Opening the store and social pages, and the screenshot-and-share routine.
#include "services/services/community_controller.h"

#include <memory>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/sdk/social.h"

namespace Tolvane::Services {
namespace {
void Open(const std::string& address, const char* what) {
  if (address.empty()) {
    Log::Info(std::string("No address is set for the ") + what + " in the build settings; nothing to open");
    return;
  }
  if (!Device::OpenURL(address))
    Log::Error(std::string("Could not open the ") + what + " address " + address);
}
}  // namespace

void CommunityController::Awake() {
  urlIOS = Settings::GetString("store_url_ios");
  urlAndroid = Settings::GetString("store_url");
  urlFacebook = Settings::GetString("facebook_page_url");
  urlInstagram = Settings::GetString("instagram_page_url");
}

void CommunityController::Start() { url = urlAndroid; }

void CommunityController::RateGame() { Open(url, "store page"); }

void CommunityController::ShareGame() { StartCoroutine(TakeSSAndShare()); }

void CommunityController::OpenFacebookTolvane() { Open(urlFacebook, "Facebook page"); }

void CommunityController::OpenInstagramTolvane() { Open(urlInstagram, "Instagram page"); }

Routine CommunityController::TakeSSAndShare() {
  co_await WaitForEndOfFrame{};
  const std::string path = Device::TemporaryCachePath() + "/shared img.png";
  // The capture itself happens at this frame's end-of-frame step; share once it is written, and
  // never an earlier picture left under the same name.
  auto outcome = std::make_shared<std::optional<bool>>();
  ScreenCapture::CaptureScreenshotRGB(path, [outcome](bool written) { *outcome = written; });
  while (!outcome->has_value()) co_await NextFrame{};
  if (!**outcome) {
    Log::Error("Share: the screen capture failed (" + path + "); the share sheet was not opened");
    co_return;
  }
  SocialSdk::ShareSheet::Share({path, url, "GameName"});
}

}  // namespace Tolvane::Services
