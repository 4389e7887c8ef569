// Puts a stage's fruit on the tray's slots, or (as a launcher of the bonus stage) throws fruit up.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class GameObject;

class FruitCreation : public ComponentOf<FruitCreation> {
 public:
  std::vector<GameObject*> candidates;  // whole-fruit templates, index = fruit kind
  bool isAuto = false;                  // launcher mode
  Vec2 powerForce{0.0f, 700.0f};        // launch force: x, and y around which the draw is made

  void Start() override;
  // Fills slot k (the children of this object, in order) with kind fruit[k mod 3].
  void CreateFruit(const std::vector<int>& fruit);
  // The launcher routine of the bonus stage.
  Routine AutoCreate();
  // Launches one fruit of a random owned kind from this launcher's position.
  void LaunchFruit(const std::vector<int>& owned);

 private:
  GameObject* TemplateFor(int kind);
  bool loggedBadKind_ = false;
};
