// What the configuration record says of the cross promotion, as one value: the promoted app, its
// art and videos, and which placements may show them (1 on, anything else off).
#pragma once
#include <string>

namespace Tolvane::CrossPromotion {

struct PromotionConfig {
  std::string iconUrl = {};
  std::string bannerUrl = {};
  std::string videoUrl = {};
  std::string videoUrlEndGame = {};
  std::string androidApp = {};
  std::string iosApp = {};
  int startVideo = 0;
  int endVideo = 0;
  int menuIcon = 0;
  int endIcon = 0;
  int settingBanner = 0;
  int endgameBanner = 0;
  int enable = 0;
};

}  // namespace Tolvane::CrossPromotion
