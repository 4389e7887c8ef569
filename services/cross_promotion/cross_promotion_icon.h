// The promoted app's icon on a menu: shown when promotion is on, the menu switch allows it and
// the icon has been downloaded; a tap opens the app's store page.
#pragma once
#include "platform/core/component.h"
#include "platform/ui/image.h"

namespace Tolvane::CrossPromotion {

class CrossPromotionIcon : public ComponentOf<CrossPromotionIcon> {
 public:
  GameObject* face = nullptr;  // the part that appears (a child, so this component keeps running)
  RawImage* iconImage = nullptr;
  bool onEndgame = false;          // which switch applies: EnableIconOnEndgame, else EnableIconOnMenu
  GameObject* hideWith = nullptr;  // when set, the icon steps aside while this object is shown
  void Update() override;
  // Opens the promoted app's store page (the address prefix is a build setting).
  void Open();
};

}  // namespace Tolvane::CrossPromotion
