// The promoted app's banner in a slot of a screen: shown when promotion is on, the slot's switch
// allows it and a banner image has been downloaded (a blank answer shows no slot); the image is
// fitted into the slot without stretching, and a tap opens the app's store page.
#pragma once
#include "platform/core/component.h"
#include "platform/ui/image.h"

namespace Tolvane::CrossPromotion {

class CrossPromotionBanner : public ComponentOf<CrossPromotionBanner> {
 public:
  GameObject* face = nullptr;      // the part that appears (a child, so this component keeps running)
  Image* bannerImage = nullptr;    // keeps the image's aspect inside the slot
  bool onEndgame = false;          // which switch applies: EnableBannerOnEndGame, else EnableBannerOnSetting
  GameObject* showWith = nullptr;  // when set, the slot appears only while this object is shown
  void Update() override;
  // Opens the promoted app's store page.
  void Open();
};

}  // namespace Tolvane::CrossPromotion
