// Pooled cut fruit: halves joined again and flung apart at each activation after the first.
#include "play/fruit_cut.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody2d.h"
#include "play/fruit_cutting_pool.h"
#include "play/fruit_separation.h"
#include "progression/sound_manager.h"

namespace {
constexpr Vec2 kHalfOffset{0.2f, 0.0f};
constexpr float kHalfTurn = 90.0f;
}  // namespace

void FruitCut::JoinHalves(const std::array<GameObject*, 2>& pieces) {
  for (int i = 0; i < 2; ++i) {
    if (!pieces[i]) continue;
    Transform* t = pieces[i]->transform();
    // Half 0 goes to x -0.2 turned -90 degrees, half 1 to x 0.2 turned 90, relative to their
    // parent.
    t->SetLocalPosition(i == 0 ? -kHalfOffset : kHalfOffset);
    t->SetLocalRotation(i == 0 ? -kHalfTurn : kHalfTurn);
    // A reused half must not keep the fall of its last flight.
    if (auto* body = pieces[i]->GetComponent<Rigidbody2D>()) {
      body->SetVelocity({0.0f, 0.0f});
      body->SetAngularVelocity(0.0f);
    }
  }
}

// Needs no FruitCut instance, so FruitCutting shares it. The forces are only handed to each half's
// Divide, which stores them until that half next updates.
void FruitCut::Fling(const std::array<GameObject*, 2>& pieces, Vec2 force1, Vec2 force2, int sound) {
  SoundManager* sounds = nullptr;
  if (GameObject* holder = GameObject::FindWithTag("SoundManager"))
    sounds = holder->GetComponent<SoundManager>();
  if (!sounds) sounds = SoundManager::Instance;
  int a = Random::RangeInt(0, 1);
  if (sounds) sounds->PlaySoundFruit(sound);
  auto divide = [&](int half, int order, Vec2 force) {
    if (!pieces[half]) return;
    if (auto* s = pieces[half]->GetComponent<FruitSeparation>()) s->Divide(order, force);
  };
  // The draw decides only which half flies wide: order 1 is paired with force1 and order 0 with
  // force2 in both branches.
  if (a == 1) {
    divide(0, 1, force1);
    divide(1, 0, force2);
  } else {
    divide(0, 0, force2);
    divide(1, 1, force1);
  }
}

// Joining comes first so that a reused copy starts its throw from the rest pose. The first
// activation stops there, without sound or force; the pool clears firstTime on its copies, so
// their next activation flings.
void FruitCut::OnEnable() {
  JoinHalves(pieces);
  if (firstTime) {
    firstTime = false;
    return;
  }
  if (GameObject* holder = GameObject::FindWithTag("SoundManager")) soundManager = holder;
  Fling(pieces, force1, force2, orderSound);
}

void FruitCut::OnCloned(const CloneMap& map) {
  // Swaps the template's halves for the copy's own; otherwise a cut would move the template's
  // pieces.
  for (auto& p : pieces) p = map.Map(p);
  soundManager = map.Map(soundManager);
}

// May be called once per half leaving the field; the pool acts only on the first return.
void FruitCut::ReturnThisToPool() {
  if (FruitCuttingPool::Instance) FruitCuttingPool::Instance->ReturnToPool(gameObject(), orderFruit);
}
