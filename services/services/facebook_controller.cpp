// Social SDK start-up, login and link share; every answer is only logged.
#include "services/services/facebook_controller.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace Tolvane::Services {

using SocialSdk::Social;

// Starts the social SDK, or reports an activation if it is already running, then lets callers
// request a login or a link share. Both requests return at once and their answers arrive later in
// OnLogin and OnShare, which write to the log and change no state. The callbacks hold this
// component's pointer, so it must still exist when they run.
void FacebookController::Awake() {
  if (!Social::IsInitialized())
    Social::Init();
  else
    Social::ActivateApp();
}

void FacebookController::Login() {
  Social::LogInWithPublishPermissions({}, [this](const SocialSdk::LoginResult& r) { OnLogin(r); });
}

void FacebookController::Share() {
  Social::ShareLink(Settings::GetString("share_link_url"), "Tolvane Page messeage", "Here a link to website",
                    "", [this](const SocialSdk::ShareResult& r) { OnShare(r); });
}

void FacebookController::OnLogin(const SocialSdk::LoginResult& result) {
  if (result.loggedIn)
    Log::Info(result.userId);
  else
    Log::Info("Canceled Login");
}

void FacebookController::OnShare(const SocialSdk::ShareResult& result) {
  if (!result.cancelled && result.error.empty()) {
    // An empty post id still counts as success; the branch above has already ruled out a cancel or
    // an error.
    Log::Info(result.postId.empty() ? "Share succeed" : result.postId);
  } else {
    Log::Info("Share link Error: " + result.error);
  }
}

}  // namespace Tolvane::Services
