// Transform: the parent chain maths and the ownership moves of re-parenting.
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace {
// Local point of a transform into its parent's space.
Vec2 ToParent(const Transform& t, Vec2 p) {
  // The order is scale, rotate, then move. With scale (2,2), rotation 90 and position (3,0), the
  // point (1,0) becomes (2,0), then (0,2), then (3,2).
  return t.LocalPosition() + Mathf::Rotate(p.Scaled(t.LocalScale()), t.LocalRotation());
}

// A zero scale has no inverse. Giving 0 for that axis keeps infinities and NaN out of the stored
// positions and scales.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// The vector that owns `t`'s object: its parent's children or its scene's roots.
std::vector<std::unique_ptr<GameObject>>* OwnerList(Transform* t) {
  // The answer follows parent_, so SetParent must ask before it changes that field.
  if (t->Parent()) return &t->Parent()->OwnedChildren();
  Scene* s = t->gameObject()->scene();
  return s ? &s->Roots() : nullptr;
}

void SetSceneRecursive(GameObject* o, Scene* s);
}  // namespace

Vec2 Transform::Position() const {
  return parent_ ? parent_->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vec2 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

float Transform::Rotation() const { return localRotation_ + (parent_ ? parent_->Rotation() : 0.0f); }

void Transform::SetRotation(float degrees) {
  // Only the parents' sum is taken off: a world angle of 90 under parents totalling 30 stores 60.
  // Nothing is wrapped to a single turn.
  localRotation_ = degrees - (parent_ ? parent_->Rotation() : 0.0f);
  Touch();
}

bool Transform::ChangedSince(uint64_t stamp) const {
  // A change stamps only the transform it was made on, not its children, so the ancestors have to
  // be asked too.
  for (const Transform* t = this; t; t = t->parent_)
    if (t->changed_ > stamp || !t->stamped_) return true;
  return false;
}

bool Transform::PositionChangedSince(uint64_t stamp) const {
  // The parent is asked with ChangedSince, since its rotation or scale also moves this object.
  // This transform's own rotation and scale update changed_ but not placed_.
  return placed_ > stamp || !stamped_ || (parent_ && parent_->ChangedSince(stamp));
}

Vec2 Transform::LossyScale() const {
  // Scales multiply axis by axis and rotations are ignored, so under a rotated, unevenly scaled
  // chain this is only an approximation.
  return parent_ ? localScale_.Scaled(parent_->LossyScale()) : localScale_;
}

Vec2 Transform::TransformPoint(Vec2 local) const {
  Vec2 p = ToParent(*this, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
  // Undoes TransformPoint from the outermost ancestor inwards, then the local steps in reverse.
  // With scale (2,2), rotation 90 and position (3,0), the world point (3,2) becomes (0,2), then
  // (2,0), then (1,0).
  Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = Mathf::Rotate(p - LocalPosition(), -localRotation_);
  return {SafeDiv(p.x, localScale_.x), SafeDiv(p.y, localScale_.y)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the object itself, so this also stops self-parenting. A loop in the chain
  // would make the walks over parent_ endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("cannot parent '" + gameObject_->name + "' under '" + parent->gameObject()->name +
               "': it is that object or one of its children");
    return;
  }
  auto* from = OwnerList(this);
  auto it = from ? std::find_if(from->begin(), from->end(), [&](auto& p) { return p.get() == gameObject_; })
                 : std::vector<std::unique_ptr<GameObject>>::iterator{};
  if (!from || it == from->end()) {
    // Only objects made with GameObject::Create belong to the scene tree and can move in it.
    Log::Error("cannot re-parent '" + gameObject_->name + "': it was not made with GameObject::Create");
    return;
  }

  // World values are computed through parent_, so they must be read before it changes.
  const Vec2 worldPos = Position();
  const float worldRot = Rotation();
  const Vec2 worldScale = LossyScale();

  // The pointer is moved out before its slot is erased; erasing a slot that still owned the object
  // would destroy it. Until the push_back below, self is the only owner.
  std::unique_ptr<GameObject> self = std::move(*it);
  from->erase(it);
  parent_ = parent;
  TouchPlace();
  Scene* scene = parent ? parent->gameObject()->scene() : gameObject_->scene();
  if (!scene) scene = SceneManager::BuildTarget();
  // Each object records its own scene, so the whole subtree is updated, not just its top.
  if (scene != gameObject_->scene()) SetSceneRecursive(gameObject_, scene);
  (parent ? parent->children_ : scene->Roots()).push_back(std::move(self));

  // Without this block the local values stay and the object may jump in the world. With it, a
  // world scale of 2 under a parent scale of 4 is stored as 0.5, and a parent axis scaled to 0
  // stores 0.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec2 ps = parent ? parent->LossyScale() : Vec2{1, 1};
    localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y)};
    Touch();
  }
  // Moving under an inactive parent (or out from under one) switches the object off or on.
  Lifecycle::RefreshSubtree(gameObject_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index]->transform();
}

// 0 means first in the list, but it is also the answer when there is no owner list or the object
// is not in it.
int Transform::GetSiblingIndex() const {
  auto* list = OwnerList(const_cast<Transform*>(this));
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == gameObject_) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto* list = OwnerList(this);
  if (!list) return;
  int from = GetSiblingIndex();
  // The target is the index after the move, because the object is taken out before it is inserted:
  // in A B C D, moving A to 2 gives B C A D. Out-of-range values go to the nearest end. No stamp
  // is taken, as order does not affect position.
  int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + to, std::move(self));
}

void Transform::SetAsLastSibling() {
  auto* list = OwnerList(this);
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

Transform* Transform::Find(std::string_view name) const {
  // With duplicate names, the first in sibling order wins.
  for (auto& c : children_)
    if (c->name == name) return c->transform();
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // The walk starts at this transform, so it counts as its own child; a null ancestor gives false.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

namespace {
void SetSceneRecursive(GameObject* o, Scene* s) {
  std::vector<GameObject*> all;
  Lifecycle::CollectObjects(o, all);
  for (auto* x : all) Lifecycle::SetScene(x, s);
}
}  // namespace
