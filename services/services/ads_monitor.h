// The mediation inspector: what the mediation holds and why it decided as it did, drawn with F2
// in the window and reported as the `ads` object of the automation `state`.
#pragma once
#include <nlohmann/json.hpp>

#include "platform/core/component.h"

namespace Tolvane::Services {

// banner, inter, reward (network keys in list order), native, countryCode, remoteAds,
// timeShowAdsFinal, sinceLastShow (seconds), bannerIndex, decisions (the last ten with reasons).
nlohmann::json AdsMonitorState();

// Registers the automation command `ads fill|nofill|complete|skip` and the `ads` field of `state`.
void RegisterAdsAutomation();

class AdsMonitor : public ComponentOf<AdsMonitor> {
 public:
  bool visible = false;
  void Update() override;
  void OnGUI() override;
};

}  // namespace Tolvane::Services
