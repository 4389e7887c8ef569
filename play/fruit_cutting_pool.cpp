// The cut-fruit pool. Every copy it makes is either queued (inactive) or handed out, never both,
// which is what keeps one object from serving two cuts at once.
#include "play/fruit_cutting_pool.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "play/fruit_cut.h"

void FruitCuttingPool::Awake() {
  Instance = this;
  if (static_cast<int>(fruitCuttingTemplates.size()) > kKinds)
    Log::Error("FruitCuttingPool has " + std::to_string(fruitCuttingTemplates.size()) +
               " cut-fruit templates; only the first 10 kinds are pooled");
  for (int k = 0; k < kKinds && k < static_cast<int>(fruitCuttingTemplates.size()); ++k) {
    fruitCuttings[k].clear();
    AddFruitCuttings(kPrepared, k);
  }
}

void FruitCuttingPool::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool FruitCuttingPool::ValidKind(int kind) const {
  return kind >= 0 && kind < kKinds && kind < static_cast<int>(fruitCuttingTemplates.size()) &&
         fruitCuttingTemplates[kind] != nullptr;
}

void FruitCuttingPool::AddFruitCuttings(int count, int kind) {
  if (!ValidKind(kind)) return;
  Transform* parent = objectPoolParent ? objectPoolParent->transform() : transform();
  for (int i = 0; i < count; ++i) {
    GameObject* copy = Instantiate(fruitCuttingTemplates[kind], parent);
    copy->SetActive(false);
    // Whether or not the engine announced the copy's first activation, the next one is a cut.
    if (auto* cut = copy->GetComponent<FruitCut>()) cut->firstTime = false;
    fruitCuttings[kind].push_back(copy);
    created_[kind].push_back(copy);
  }
}

GameObject* FruitCuttingPool::Get(int kind) {
  if (!ValidKind(kind)) {
    Log::Error("No cut fruit of kind " + std::to_string(kind) + " in the pool; check the fruit's fruitOrder");
    return nullptr;
  }
  if (fruitCuttings[kind].empty()) AddFruitCuttings(1, kind);
  GameObject* out = fruitCuttings[kind].front();
  fruitCuttings[kind].pop_front();
  handedOut_.insert(out);
  return out;
}

void FruitCuttingPool::ReturnToPool(GameObject* fruitCutting, int kind) {
  if (!fruitCutting || !ValidKind(kind)) return;
  // Both halves of one cut fruit leave the field, and switching it off makes the other half
  // leave too: only the first return of a handed-out copy counts.
  auto it = handedOut_.find(fruitCutting);
  if (it == handedOut_.end()) return;
  const auto& mine = created_[kind];
  if (std::find(mine.begin(), mine.end(), fruitCutting) == mine.end()) {
    Log::Error("A cut fruit was returned to the pool as kind " + std::to_string(kind) +
               ", which it is not; check its orderFruit");
    return;
  }
  handedOut_.erase(it);
  fruitCutting->SetActive(false);
  fruitCuttings[kind].push_back(fruitCutting);
}

int FruitCuttingPool::Created(int kind) const {
  return kind >= 0 && kind < kKinds ? static_cast<int>(created_[kind].size()) : 0;
}

bool FruitCuttingPool::IsHandedOut(const GameObject* fruitCutting) const {
  return handedOut_.count(fruitCutting) > 0;
}
