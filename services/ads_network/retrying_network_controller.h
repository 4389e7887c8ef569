// What the ADMOB and FAN adapters share: a unit id per format, whether each full-screen ad
// exists, and the retrying of failed loads.
#pragma once
#include <string>

#include "services/ads_network/ads_network_controller.h"

namespace Tolvane::AdsNetwork {

class RetryingNetworkController : public AdsNetworkController {
 public:
  static constexpr float reloadTime = 30.0f;       // seconds between retries of a failed load
  static constexpr int maxRetryCount = 10;         // retries of one format before it gives up
  static constexpr float bannerFailDelay = 10.0f;  // seconds before a failed banner hands over

  std::string bannerId;
  std::string interstitialId;
  std::string rewardedVideoId;

  bool interstitial = false;   // an interstitial object exists
  bool rewardedVideo = false;  // a rewarded video object exists

  bool initialized = false;
  bool isLoadToFaild = false;  // retry failed interstitial and rewarded loads (set in the scene)
  int currentRetryInterstitial = 0;
  int currentRetryRewardedVideo = 0;
};

}  // namespace Tolvane::AdsNetwork
