// The native ad as the ADMOB adapter hands it to a native panel. Any field may be empty.
#pragma once
#include <string>

#include "platform/render/sprite.h"

namespace Tolvane::Services {

struct NativeAdsModel {
  std::string advertiserName;
  std::string body;
  std::string title;
  double star = 0;
  std::string price;
  std::string storeName;
  Sprite callToActionButton;
  std::string callToActionText;
  Sprite mainImg;
  Sprite iconAds;
  Sprite adChoice;
};

}  // namespace Tolvane::Services
