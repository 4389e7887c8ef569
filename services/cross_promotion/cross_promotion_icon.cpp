// Showing the promotion icon and opening the promoted app's page.
#include "services/cross_promotion/cross_promotion_icon.h"

#include <cctype>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "services/cross_promotion/cross_promotion_controller.h"

namespace Tolvane::CrossPromotion {

void CrossPromotionIcon::Update() {
  auto* promo = CrossPromotionController::instance;
  const int allowed = onEndgame ? CrossPromotionController::EnableIconOnEndgame()
                                : CrossPromotionController::EnableIconOnMenu();
  const bool show = promo && promo->EnableCrossPromotion && allowed == 1 && promo->appIcon &&
                    promo->appIcon->width > 1;
  if (show && iconImage && iconImage->texture != promo->appIcon) iconImage->texture = promo->appIcon;
  if (face && face->activeSelf() != show) face->SetActive(show);
}

void CrossPromotionIcon::Open() {
  auto* promo = CrossPromotionController::instance;
  if (!promo || promo->AndroidAppPackage.empty()) return;
  // The package name comes from the remote record; only a real package name goes into the address.
  for (char c : promo->AndroidAppPackage)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') {
      Log::Error("The promoted app's package name is not a package name: " + promo->AndroidAppPackage);
      return;
    }
  const std::string prefix = Settings::GetString("promo_store_url_prefix");
  if (prefix.empty()) {
    Log::Info("No promo_store_url_prefix is set in the build settings; nothing to open");
    return;
  }
  if (!Device::OpenURL(prefix + promo->AndroidAppPackage))
    Log::Error("Could not open the promoted app's page " + prefix + promo->AndroidAppPackage);
}

}  // namespace Tolvane::CrossPromotion
