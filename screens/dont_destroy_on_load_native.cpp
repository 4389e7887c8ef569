// DontDestroyOnLoadNative: the first flagged copy survives scene loads, later copies remove themselves.
#include "screens/dont_destroy_on_load_native.h"

#include "platform/core/game_object.h"

void DontDestroyOnLoadNative::Awake() {
  if (!isDondestroy) return;
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void DontDestroyOnLoadNative::OnDestroy() {
  if (instance == this) instance = nullptr;
}
