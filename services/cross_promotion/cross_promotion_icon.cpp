// Showing the promotion icon and opening the promoted app's page.
#include "services/cross_promotion/cross_promotion_icon.h"

#include "platform/core/game_object.h"
#include "services/cross_promotion/cross_promotion_controller.h"

namespace Tolvane::CrossPromotion {

void CrossPromotionIcon::Update() {
  auto* promo = CrossPromotionController::instance.get();
  const int allowed = onEndgame ? CrossPromotionController::EnableIconOnEndgame()
                                : CrossPromotionController::EnableIconOnMenu();
  const bool show = promo && promo->EnableCrossPromotion && allowed == 1 && promo->appIcon &&
                    promo->appIcon->width > 1 && !(hideWith && hideWith->activeInHierarchy());
  if (show && iconImage && iconImage->texture != promo->appIcon) iconImage->texture = promo->appIcon;
  if (face && face->activeSelf() != show) face->SetActive(show);
}

void CrossPromotionIcon::Open() {
  if (auto* promo = CrossPromotionController::instance.get()) promo->OpenStorePage();
}

}  // namespace Tolvane::CrossPromotion
