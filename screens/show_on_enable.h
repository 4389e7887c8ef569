// Re-shows a panel's parts each time the panel opens (the gift panel's closing hides its box and
// rays, and nothing else would bring them back for the next gift).
#pragma once
#include <vector>

#include "platform/core/component.h"

class GameObject;

class ShowOnEnable : public ComponentOf<ShowOnEnable> {
 public:
  std::vector<GameObject*> parts;  // shown whenever this object becomes active

  void OnCloned(const CloneMap& map) override;
  void OnEnable() override;
};
