// Stand-in social SDK (login and link sharing, unavailable when "facebook_app_id" is empty), the
// device share sheet, and the package manager's installed-app query ("installed_packages").
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace SocialSdk {

struct LoginResult {
  bool loggedIn = false;
  bool cancelled = false;
  std::string userId;
  std::string error;
};
struct ShareResult {
  bool cancelled = false;
  std::string error;
  std::string postId;
};

class Social {
 public:
  static bool IsInitialized();
  // Initialises from the SDK's settings; false when unavailable.
  static bool Init();
  static void ActivateApp();
  static void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                          const std::function<void(const LoginResult&)>& done);
  static void ShareLink(const std::string& url, const std::string& title, const std::string& description,
                        const std::string& pictureUrl, const std::function<void(const ShareResult&)>& done);
  static void Reset();
};

// The device share sheet: opens with one attached file, a subject and a text (logged here).
struct ShareRequest {
  std::string filePath, subject, text;
};
class ShareSheet {
 public:
  static void Share(const ShareRequest& request);
  static const std::vector<ShareRequest>& History();
};

// Android's package manager: whether a launch intent exists for a package.
class PackageManager {
 public:
  static bool HasLaunchIntent(const std::string& package);
};

}  // namespace SocialSdk
