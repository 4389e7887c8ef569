// Rating, screenshot sharing and the maker's social pages. Addresses come from the build settings.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace Tolvane::Services {

class CommunityController : public ComponentOf<CommunityController> {
 public:
  std::string urlIOS;
  std::string urlAndroid;
  std::string urlFacebook;
  std::string urlInstagram;
  std::string url;  // the store page used for rating and sharing (set at start)

  void Awake() override;
  void Start() override;

  void RateGame();
  void ShareGame();
  void OpenFacebookTolvane();
  void OpenInstagramTolvane();
  // Waits for the end of the frame, writes the screen to "shared img.png" in the temporary folder
  // and opens the share sheet with it.
  Routine TakeSSAndShare();
};

}  // namespace Tolvane::Services
