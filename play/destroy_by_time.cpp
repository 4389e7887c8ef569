// Timed removal of short-lived objects.
#include "play/destroy_by_time.h"

#include "platform/core/game_object.h"

void DestroyByTime::Start() { Destroy(gameObject(), waitTime); }

// The fake branch hides the object at once; the real one still waits waitTime seconds.
void DestroyByTime::DestroyThis() {
  if (fakeDestroy)
    gameObject()->SetActive(false);
  else
    Destroy(gameObject(), waitTime);
}
