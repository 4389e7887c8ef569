// The one object of a kind that lives across scene loads (the bridge, the services, ...): the first
// to wake keeps `instance` and survives loads; a copy brought by a scene loaded again destroys its
// own object.
#pragma once
#include <type_traits>

#include "platform/core/game_object.h"

// In Awake: true when `self` is now the kept instance, false when it is a copy (already destroyed).
// `instance` may be a plain pointer or a RunLocal one (its type is taken from `self`).
template <class T>
bool KeepInstance(std::type_identity_t<T*>& instance, T* self) {
  if (instance && instance != self) {
    Destroy(self->gameObject());
    return false;
  }
  instance = self;
  DontDestroyOnLoad(self->gameObject());
  return true;
}

// In OnDestroy: the kept instance lets go of `instance`; a copy leaves it alone.
template <class T>
void ForgetInstance(std::type_identity_t<T*>& instance, const T* self) {
  if (instance == self) instance = nullptr;
}
