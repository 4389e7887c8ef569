// The social SDK, share sheet and package manager stand-ins: logged operations.
#include "platform/sdk/social.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/settings.h"

namespace SocialSdk {
namespace {
// Imitates a social login, link sharing, a share sheet and an installed-app query by logging and
// by filling in demo results. Social::Init must succeed, which needs an app id in the settings,
// before a login or a link share can; until then both hand back an error through their callback.
// Social and ShareSheet keep their data in one SocialState per RunContext lookup, while
// PackageManager reads only the settings.
struct SocialState {
  bool initialized = false;
  int posts = 0;
  std::vector<ShareRequest> shares;
};
SocialState& State() { return RunContext::Get<SocialState>(); }
std::vector<ShareRequest>& Shares() { return State().shares; }
std::string AppId() { return Settings::GetString("facebook_app_id"); }
}  // namespace

bool Social::IsInitialized() { return State().initialized; }

bool Social::Init() {
  if (AppId().empty()) {
    Log::Info("Social SDK unavailable: no facebook_app_id in the build settings");
    return false;
  }
  State().initialized = true;
  Log::Info("Social SDK initialised");
  return true;
}

void Social::ActivateApp() {
  if (State().initialized) Log::Info("Social SDK: app activated");
}

// `done` runs before this returns, on failure too; a caller tells the cases apart by `loggedIn`
// and `error`.
void Social::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                         const std::function<void(const LoginResult&)>& done) {
  LoginResult r;
  if (!State().initialized) {
    r.error = "social SDK unavailable";
  } else {
    r.loggedIn = true;
    r.userId = "demo-user";
    Log::Info("Social SDK: login with " + std::to_string(permissions.size()) + " publish permissions");
  }
  if (done) done(r);
}

void Social::ShareLink(const std::string& url, const std::string& title, const std::string& description,
                       const std::string& /*pictureUrl*/,
                       const std::function<void(const ShareResult&)>& done) {
  ShareResult r;
  // The missing setup is reported first, even when the link is empty as well.
  if (!State().initialized)
    r.error = "social SDK unavailable";
  else if (url.empty())
    r.error = "no link to share";
  else {
    // Incremented before use, so the first successful share is demo-post-1; failed shares use up
    // no number.
    r.postId = "demo-post-" + std::to_string(++State().posts);
    Log::Info("Social SDK: shared " + url + " (" + title + ": " + description + ")");
  }
  if (done) done(r);
}

// Also empties ShareSheet::History(), because the share sheet keeps its requests in the same
// state.
void Social::Reset() {
  State().initialized = false;
  State().posts = 0;
  Shares().clear();
}

void ShareSheet::Share(const ShareRequest& request) {
  Shares().push_back(request);
  Log::Info("Share sheet: " + request.filePath + " | " + request.subject + " | " + request.text);
#ifdef __EMSCRIPTEN__
  Browser::ShareFile(request.filePath, request.subject, request.text);
#endif
}

// A reference to the live list: later shares appear in it, and Reset empties it.
const std::vector<ShareRequest>& ShareSheet::History() { return Shares(); }

bool PackageManager::HasLaunchIntent(const std::string& package) {
  if (package.empty()) return false;
  const auto installed = Settings::GetStrings("installed_packages");
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

}  // namespace SocialSdk
