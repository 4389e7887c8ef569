// DontDestroyOnLoadNative: the first flagged copy survives scene loads, later copies remove themselves.
#include "screens/dont_destroy_on_load_native.h"

#include "platform/core/game_object.h"
#include "platform/core/kept_instance.h"

void DontDestroyOnLoadNative::Awake() {
  if (!isDondestroy) return;
  KeepInstance(instance, this);
}

void DontDestroyOnLoadNative::OnDestroy() { ForgetInstance(instance, this); }
