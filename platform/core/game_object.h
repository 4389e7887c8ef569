// Scene objects: a name, a tag, an active flag, a transform and components.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

class Scene;

class GameObject {
 public:
  struct Def {
    std::string name = "GameObject";
    std::string tag = {};
    Transform* parent = nullptr;  // nullptr: a root of the active scene
    bool active = true;
    bool ui = false;  // true: the transform is a RectTransform (a widget)
  };
  // Creates an object in the active scene (or under `parent`). Valid until destroyed.
  static GameObject* Create(const Def& def);
  static GameObject* Create(std::string name, Transform* parent = nullptr) {
    Def def;
    def.name = std::move(name);
    def.parent = parent;
    return Create(def);
  }

  std::string name;
  std::string tag;

  Transform* transform() const { return transform_.get(); }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Switches the object on or off; OnEnable/OnDisable run for its components and those below it.
  void SetActive(bool on);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then the children depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // The first active object with this tag, in scene order (objects that survive loads included).
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  // The first active object with this name anywhere, or nullptr.
  static GameObject* Find(const std::string& name);

  // True once Destroy has run its course (the object is about to be removed).
  bool IsDestroyed() const { return destroyed_; }
  // True from the Destroy call on: the object goes at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }
  const LifeToken& Token() const { return token_; }
  bool dontDestroyOnLoad = false;

  ~GameObject();
  explicit GameObject(const Def& def);

  // Attaches a ready-made component (Awake runs now when the object is in a live scene).
  Component* Attach(std::unique_ptr<Component> component);
  // Internal: removes a component now (used by the frame loop's destroy phase).
  void RemoveComponentNow(Component* component);

 private:
  bool destroyPending_ = false;  // queued for removal at the end of the frame
  bool destroyed_ = false;

  friend class Scene;
  friend class Transform;
  friend class Lifecycle;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  LifeToken token_;
};

// Maps objects and components of an Instantiate source tree to their copies.
class CloneMap {
 public:
  GameObject* Map(GameObject* original) const;  // the copy, or `original` when outside the tree
  Component* Map(Component* original) const;
  Transform* Map(Transform* original) const;
  template <class T>
  T* MapAs(T* original) const {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(Map(static_cast<Component*>(original)));
    else
      return Map(original);
  }
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Deep-copies `original` (usually an inactive template) under `parent` (nullptr: scene root).
// The copy's root is active; Awake runs for every copied component. Valid until destroyed.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const GameObject* original, Vec2 position, float rotation,
                        Transform* parent = nullptr);
// Removes the object (and everything under it) at the end of this frame, or after `delay`
// seconds of game time. Safe on nullptr and on an object already being destroyed.
void Destroy(GameObject* object, float delay = 0.0f);
// Removes one component at the end of this frame (or after `delay` seconds).
void Destroy(Component* component, float delay = 0.0f);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- template definitions ----
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& child : transform_->OwnedChildren())
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (auto& child : transform_->OwnedChildren())
    for (auto* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o;
       o = o->transform_->Parent() ? o->transform_->Parent()->gameObject() : nullptr)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}
