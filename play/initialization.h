// Level generation and the stage show: writes a level's five-stage recipe into the player record,
// then places each stage's tray, pays its coins when it is cleared, and completes the level.
#pragma once
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

class GameObject;
class Transform;

class Initialization : public ComponentOf<Initialization> {
 public:
  // The bonus stage lasts this long; the screens' bonus timer counts the same seconds down.
  static constexpr float kBonusSeconds = 8.0f;
  std::vector<GameObject*> candidates;                      // tray templates, index = tray kind
  std::array<int, 9> amount = {8, 6, 9, 6, 5, 3, 5, 4, 6};  // fruit slots of each tray kind
  GameObject* fruitGuns = nullptr;                          // the bonus stage's template (fruit launchers)
  Transform* target = nullptr;    // the tray anchor; each stage's tray is made its child
  float timeWait = 1.0f;          // seconds before each stage's tray is placed
  GameObject* flyCoin = nullptr;  // the stage coins' flying caption (a Text and a FlyCoinAnimation)
  int current = 0;                // index of the next stage to place, 0..5
  int totalFruits = 0;            // running sum while a recipe is written
  bool canShow = false;           // the per-frame check may start the stage show

  void Start() override;
  void Update() override;

  // Writes the recipe of `level` into the player record and saves it.
  void CreateLevel(int level);
  void LoadLevel();        // current = 0, canShow = true
  void ResetParameters();  // current = 0, canShow = false
  // Places the bonus stage (launchers) for 8 seconds.
  void CreateBonusScene();
  // The stage show: places the next stage after timeWait, or completes the level after stage 4.
  Routine Show();

  // Lives of a stage at `level` on a tray with `slots` fruit slots.
  static int LivesFor(int level, int slots);

 private:
  // Whether any fruit is still in play, as FindWithTag("Fruit") would say.
  bool FruitInPlay();
  RoutineHandle show_;         // the show in progress (waiting to place a tray)
  Ref<GameObject> fruitSeen_;  // the fruit found last: while it stays in play no search is needed
};
