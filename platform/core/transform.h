// Position, rotation and scale of a GameObject, with its parent and ordered children.
// World units for world objects; for widgets (RectTransform) canvas reference units.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  virtual ~Transform() = default;

  GameObject* gameObject() const { return gameObject_; }

  // Local values, relative to the parent.
  virtual Vec2 LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vec2 p) {
    localPosition_ = p;
    TouchPlace();
  }
  float LocalRotation() const { return localRotation_; }  // degrees, counter-clockwise
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Touch();
  }
  Vec2 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec2 s) {
    localScale_ = s;
    Touch();
  }

  // World values (the whole parent chain applied).
  Vec2 Position() const;
  void SetPosition(Vec2 world);
  float Rotation() const;  // degrees, the sum along the chain, not wrapped
  void SetRotation(float degrees);
  Vec2 LossyScale() const;
  void Rotate(float degrees) {
    localRotation_ += degrees;
    Touch();
  }
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;

  // Every change of local values or parent takes the next value of one counter that only grows,
  // so whoever kept Stamp() can ask whether anything up the chain changed since, without the
  // chain's maths (the physics step, deciding whether code moved a body).
  static uint64_t Stamp() { return clock_; }
  // Always true across a widget's transform: its place follows fields of its own.
  bool ChangedSince(uint64_t stamp) const;
  // The same for the world position alone: this transform's own turns and scale leave it.
  bool PositionChangedSince(uint64_t stamp) const;

  // Hierarchy. SetParent(nullptr) makes the object a root of its scene.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // nullptr when out of range
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Direct child by name, or nullptr.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform* ancestor) const;

  // The owning object trees: children are owned by their parent's transform.
  std::vector<std::unique_ptr<GameObject>>& OwnedChildren() { return children_; }
  const std::vector<std::unique_ptr<GameObject>>& OwnedChildren() const { return children_; }

 protected:
  // `stamped` false: a transform whose local values are not all set through the setters above.
  Transform(GameObject* owner, bool stamped) : gameObject_(owner), stamped_(stamped) {}
  void Touch() { changed_ = ++clock_; }
  void TouchPlace() { placed_ = changed_ = ++clock_; }
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  Vec2 localPosition_{};
  float localRotation_ = 0.0f;
  Vec2 localScale_{1.0f, 1.0f};
  std::vector<std::unique_ptr<GameObject>> children_;
  static inline uint64_t clock_ = 0;
  uint64_t changed_ = ++clock_;
  uint64_t placed_ = changed_;  // the last change of its local position or parent
  bool stamped_ = true;
  friend class GameObject;
  friend class Scene;
};
