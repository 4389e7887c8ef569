// Keeps the first flagged copy of its object alive across scene loads; later copies remove themselves.
#pragma once
#include "platform/core/component.h"
#include "platform/core/run_local.h"

class DontDestroyOnLoadNative : public ComponentOf<DontDestroyOnLoadNative> {
 public:
  bool isDondestroy = false;  // whether this object survives scene loads
  static inline RunLocal<DontDestroyOnLoadNative*> instance{nullptr};

  void Awake() override;
  void OnDestroy() override;
};
