// Asks the bridge for the native ad of one panel whenever the screen holding it opens.
#pragma once
#include "platform/core/component.h"

class NativeAdTrigger : public ComponentOf<NativeAdTrigger> {
 public:
  int idNative = 0;  // the panel to load and show
  void OnEnable() override;
  // The request waits for this frame's Update, so the panel has started and subscribed.
  void Update() override;

 private:
  bool pending_ = false;
};
