// Cut fruit waiting to be reused, one queue per fruit kind. The pool only grows; an object is in
// at most one queue, and never both in a queue and handed out.
#pragma once
#include <array>
#include <deque>
#include <unordered_set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/run_local.h"

class GameObject;

class FruitCuttingPool : public ComponentOf<FruitCuttingPool> {
 public:
  static constexpr int kKinds = 10;
  static constexpr int kPrepared = 10;  // copies of each kind made when the pool is set up

  static inline RunLocal<FruitCuttingPool*> Instance{nullptr};
  std::vector<GameObject*> fruitCuttingTemplates;  // cut-fruit templates, index = kind
  GameObject* objectPoolParent = nullptr;          // parent of every pooled copy
  std::array<std::deque<GameObject*>, kKinds> fruitCuttings;

  void Awake() override;
  void OnDestroy() override;

  // An inactive cut fruit of `kind` (a new copy when the queue is empty); nullptr for a kind
  // the pool has no template for (logged).
  GameObject* Get(int kind);
  void AddFruitCuttings(int count, int kind);
  // Deactivates the object and queues it again; a second return of the same object, or one
  // that is not a handed-out copy of that kind, is ignored.
  void ReturnToPool(GameObject* fruitCutting, int kind);

  // Objects of `kind` made so far (queued or handed out).
  int Created(int kind) const;
  bool IsHandedOut(const GameObject* fruitCutting) const;

 private:
  std::array<std::vector<GameObject*>, kKinds> created_;
  std::unordered_set<const GameObject*> handedOut_;
  bool ValidKind(int kind) const;
};
