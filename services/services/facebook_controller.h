// The social network's SDK: initialised when the app starts; offers a login and a link share.
#pragma once
#include "platform/core/component.h"
#include "platform/sdk/social.h"

namespace Tolvane::Services {

class FacebookController : public ComponentOf<FacebookController> {
 public:
  void Awake() override;
  void Login();
  void Share();
  void OnLogin(const SocialSdk::LoginResult& result);
  void OnShare(const SocialSdk::ShareResult& result);
};

}  // namespace Tolvane::Services
