// Showing the promotion banner in its slot and opening the promoted app's page.
#include "services/cross_promotion/cross_promotion_banner.h"

#include "platform/core/game_object.h"
#include "services/cross_promotion/cross_promotion_controller.h"

namespace Tolvane::CrossPromotion {

void CrossPromotionBanner::Update() {
  auto* promo = CrossPromotionController::instance.get();
  const int allowed = onEndgame ? CrossPromotionController::EnableBannerOnEndGame()
                                : CrossPromotionController::EnableBannerOnSetting();
  const bool show = promo && promo->EnableCrossPromotion && allowed == 1 && promo->appBanner &&
                    promo->appBanner->width > 1 && (!showWith || showWith->activeInHierarchy());
  if (show && bannerImage && bannerImage->sprite != promo->appBanner) bannerImage->sprite = promo->appBanner;
  if (face && face->activeSelf() != show) face->SetActive(show);
}

void CrossPromotionBanner::Open() {
  if (auto* promo = CrossPromotionController::instance.get()) promo->OpenStorePage();
}

}  // namespace Tolvane::CrossPromotion
