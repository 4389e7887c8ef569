// A weapon entering a whole fruit cuts it: a pooled cut fruit flies apart in its place.
#include "play/fruit_collision.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"
#include "play/cut_feedback.h"
#include "play/fruit_cutting_pool.h"
#include "play/game_controller.h"
#include "play/mover.h"
#include "progression/mission_manager.h"

namespace {
// The whole fruit goes a moment after its halves appear, so both are never missing at once.
constexpr float kCutFruitLinger = 0.01f;
}  // namespace

namespace {
// Whether no other whole fruit is left uncut (this one is already marked cut).
bool LastOnField() {
  for (GameObject* o : GameObject::FindGameObjectsWithTag("Fruit"))
    if (auto* other = o->GetComponent<FruitCollision>(); other && !other->IsCut() && !o->IsDestroyed())
      return false;
  return true;
}
}  // namespace

void FruitCollision::Start() { gameController = GameObject::FindWithTag("GameController"); }

void FruitCollision::OnTriggerEnter2D(Collider2D* other) {
  if (cut_ || !other || other->gameObject()->tag != "Wepon") return;
  cut_ = true;
  if (auto* mover = other->gameObject()->GetComponent<Mover>()) mover->collided = true;
  GameController* gc =
      gameController ? gameController->GetComponent<GameController>() : GameController::Instance;
  if (!gc) gc = GameController::Instance;
  if (gc)
    if (auto* missions = gc->GetComponent<MissionManager>())
      missions->CheckMission(MissionManager::kFruitCut, 0);
  if (FruitCuttingPool::Instance)
    if (GameObject* cut = FruitCuttingPool::Instance->Get(fruitOrder)) {
      cut->transform()->SetPosition(transform()->Position());
      cut->SetActive(true);
    }
  if (gc) gc->Score();
  if (CutFeedback* feedback = CutFeedback::Instance)
    feedback->Cut(transform()->Position(), fruitOrder, LastOnField());
  Destroy(gameObject(), kCutFruitLinger);
}
