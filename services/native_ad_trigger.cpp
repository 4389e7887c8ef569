// The screen opened: load this panel's ad (the others forget theirs) and show it once it is there.
#include "services/native_ad_trigger.h"

#include "services/bridge/bridge_controller.h"

void NativeAdTrigger::OnEnable() { pending_ = true; }

void NativeAdTrigger::Update() {
  if (!pending_) return;
  pending_ = false;
  if (auto* bridge = BridgeController::instance.get()) {
    bridge->LoadNative(idNative);
    bridge->ShowNative();
  }
}
