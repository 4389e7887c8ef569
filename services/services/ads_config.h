// What the configuration record says of the ads, as one value: the networks of each kind of ad
// and the mediation's timings. The defaults are also what the store answers before any record
// has been applied.
#pragma once
#include <string>

namespace Tolvane::Services {

struct AdsConfig {
  // Network lists, keys joined by '-' in the order they are tried ("ADMOB-FAN"); empty: leave
  // the current list as it is.
  std::string banner = {};
  std::string inter = {};
  std::string reward = {};
  std::string native = {};
  int remoteAds = 1;
  float timeIntersitialDefault = 45.0f;  // seconds before the first interstitial
  float timeShowAdsNext = 10.0f;         // seconds between interstitials on "next"
  float timeShowAdsReplay = 15.0f;       // seconds between interstitials on "replay"
  int openAdsOnAwake = 0;
};

}  // namespace Tolvane::Services
