// ShowOnEnable: activates the listed parts when its object is switched on.
#include "screens/show_on_enable.h"

#include "platform/core/game_object.h"

void ShowOnEnable::OnCloned(const CloneMap& map) {
  for (auto*& p : parts) p = map.Map(p);
}

void ShowOnEnable::OnEnable() {
  for (auto* p : parts)
    if (p) p->SetActive(true);
}
