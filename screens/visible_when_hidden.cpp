// VisibleWhenHidden: follows the active flag of one object with the opposite on another.
#include "screens/visible_when_hidden.h"

#include "platform/core/game_object.h"

void VisibleWhenHidden::OnCloned(const CloneMap& map) {
  watched = map.Map(watched);
  target = map.Map(target);
}

void VisibleWhenHidden::LateUpdate() {
  if (!watched || !target) return;
  const bool want = !watched->activeSelf();
  if (target->activeSelf() != want) target->SetActive(want);
}
