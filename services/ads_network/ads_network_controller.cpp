// The base adapter's one behaviour: a failed banner moves the mediation to its next banner network.
#include "services/ads_network/ads_network_controller.h"

#include "services/services/ads_controller.h"

namespace Tolvane::AdsNetwork {

void AdsNetworkController::BannerLoadError() {
  if (auto* ads = Services::AdsController::instance.get()) ads->BannerLoadFail();
}

}  // namespace Tolvane::AdsNetwork
