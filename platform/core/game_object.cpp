// GameObject: creation, activation, lookups, Instantiate and Destroy.
#include "platform/core/game_object.h"

#include <cassert>

#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/ui/rect_transform.h"

// Builds and changes the object tree. A parent's transform owns its children and the scene's root
// list owns the rest, so the raw pointers handed out are only borrowed. Activation and attachment
// record the new state first, then let Lifecycle run the callbacks it calls for; Destroy only
// queues or schedules the removal. Instantiate copies the tree without waking it, places it, lets
// components remap their references through CloneMap, and activates the root last.
GameObject::GameObject(const Def& def)
    : name(def.name),
      tag(def.tag),
      transform_(def.ui ? std::make_unique<RectTransform>(this) : std::make_unique<Transform>(this)),
      activeSelf_(def.active),
      token_(std::make_shared<bool>(true)) {}

GameObject::~GameObject() {
  // Children go first, then this object's routines, then its components, so nothing being torn
  // down can reach a half-destroyed parent.
  transform_->children_.clear();
  for (auto& c : components_) RoutineScheduler::StopOwnedBy(c.get());
  components_.clear();
}

GameObject* GameObject::Create(const Def& def) {
  auto owned = std::make_unique<GameObject>(def);
  GameObject* raw = owned.get();
  if (def.parent) {
    // A child takes its parent's scene, whichever scene is being built at the time.
    raw->scene_ = def.parent->gameObject()->scene_;
    raw->transform_->parent_ = def.parent;
    def.parent->children_.push_back(std::move(owned));
  } else {
    raw->scene_ = SceneManager::BuildTarget();
    raw->scene_->Roots().push_back(std::move(owned));
  }
  return raw;
}

// One switched-off ancestor is enough: an object with its own flag on under an inactive parent
// gives false here and true from activeSelf.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o;) {
    if (!o->activeSelf_) return false;
    Transform* p = o->transform_->Parent();
    o = p ? p->gameObject() : nullptr;
  }
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // The flag must change before the refresh, which works out each component's state from it. Under
  // an inactive parent the flag still changes, but no OnEnable follows.
  activeSelf_ = on;
  Lifecycle::RefreshSubtree(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  assert(component && "Attach needs a component");
  assert(!component->gameObject_ && "component already belongs to an object");
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  // Register comes before Refresh because Lifecycle does not put an unregistered component on its
  // running lists. Awake and OnEnable may both run before Attach returns.
  Lifecycle::Register(raw);
  Lifecycle::Refresh(raw);
  return raw;
}

// Sends no OnDisable or OnDestroy; Lifecycle::EndComponent does that before calling here. A
// component that is not in the list is ignored.
void GameObject::RemoveComponentNow(Component* component) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() != component) continue;
    RoutineScheduler::StopOwnedBy(component);
    std::unique_ptr<Component> gone = std::move(*it);
    components_.erase(it);
    return;  // `gone` is freed here, after the list no longer holds it
  }
}

namespace {
// Visits the object before its children and stops at the first true from `fn`. With activeOnly, an
// inactive object hides its whole subtree, so checking each object's own flag on the way down is
// enough.
template <class Fn>
bool Walk(GameObject* o, bool activeOnly, Fn&& fn) {
  if (activeOnly && !o->activeSelf()) return false;
  if (fn(o)) return true;
  for (auto& c : o->transform()->OwnedChildren())
    if (Walk(c.get(), activeOnly, fn)) return true;
  return false;
}

template <class Fn>
void WalkScene(bool activeOnly, Fn&& fn) {
  Scene* s = SceneManager::ActiveScene();
  if (!s) return;
  for (auto& root : s->Roots())
    if (Walk(root.get(), activeOnly, fn)) return;
}
}  // namespace

// An object queued for destruction is still in the tree, so it can be found until the end of the
// frame.
GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  WalkScene(true, [&](GameObject* o) { return o->tag == tag ? (found = o, true) : false; });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  WalkScene(true, [&](GameObject* o) {
    if (o->tag == tag) out.push_back(o);
    // Returning false keeps the walk going, so later matches are collected too.
    return false;
  });
  return out;
}

GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  WalkScene(true, [&](GameObject* o) { return o->name == name ? (found = o, true) : false; });
  return found;
}

// ---- CloneMap ----
GameObject* CloneMap::Map(GameObject* original) const {
  // A reference to something outside the copied tree stays shared with the original; a null one
  // stays null.
  auto it = objects.find(original);
  return it == objects.end() ? original : it->second;
}
Component* CloneMap::Map(Component* original) const {
  auto it = components.find(original);
  return it == components.end() ? original : it->second;
}
Transform* CloneMap::Map(Transform* original) const {
  if (!original) return nullptr;
  // Transforms have no table of their own; they are found through the object that holds them.
  auto it = objects.find(original->gameObject());
  return it == objects.end() ? original : it->second->transform();
}

// ---- Instantiate ----
namespace {
void CopyTransform(const Transform& from, Transform& to) {
  to.SetLocalRotation(from.LocalRotation());
  to.SetLocalScale(from.LocalScale());
  auto* rf = dynamic_cast<const RectTransform*>(&from);
  auto* rt = dynamic_cast<RectTransform*>(&to);
  // Two rects copy their layout fields instead of a local position; any other pairing copies the
  // local position.
  if (rf && rt) {
    rt->anchorMin = rf->anchorMin;
    rt->anchorMax = rf->anchorMax;
    rt->pivot = rf->pivot;
    rt->anchoredPosition = rf->anchoredPosition;
    rt->sizeDelta = rf->sizeDelta;
  } else {
    to.SetLocalPosition(from.LocalPosition());
  }
}

// Copies `src` and its children under `parent` (nullptr: a root of the build target). Objects are
// created inactive-in-effect: nothing wakes until the whole tree and its references are ready.
GameObject* CopyTree(const GameObject* src, Transform* parent, CloneMap& map, std::vector<Component*>& made) {
  GameObject::Def def{.name = src->name,
                      .tag = src->tag,
                      .parent = parent,
                      .active = src->activeSelf(),
                      .ui = dynamic_cast<const RectTransform*>(src->transform()) != nullptr};
  GameObject* copy = GameObject::Create(def);
  map.objects[src] = copy;
  CopyTransform(*src->transform(), *copy->transform());
  for (auto& c : src->Components()) {
    std::unique_ptr<Component> cc = c->Clone();
    map.components[c.get()] = cc.get();
    made.push_back(cc.get());
    // Registers the component without running Awake, which has to wait until the whole tree is
    // mapped.
    Lifecycle::AttachQuietly(copy, std::move(cc));
  }
  for (auto& child : src->transform()->OwnedChildren()) CopyTree(child.get(), copy->transform(), map, made);
  return copy;
}

GameObject* InstantiateImpl(const GameObject* original, Transform* parent, const Vec2* position,
                            const float* rotation) {
  if (!original) {
    Log::Error("Instantiate was given no template; nothing was created");
    return nullptr;
  }
  // Only a finished destroy is refused; a template merely queued for removal can still be copied.
  if (original->IsDestroyed()) {
    Log::Error("Instantiate of '" + original->name + "' after it was destroyed; nothing was created");
    return nullptr;
  }
  CloneMap map;
  std::vector<Component*> made;
  // The root is built inactive so no Awake runs before OnCloned has fixed the references.
  GameObject* root = CopyTree(original, parent, map, made);
  // SetActive returns early when the flag is already on, so a root copied as active must be
  // switched off here for the later call to wake the tree.
  Lifecycle::SetActiveQuietly(root, false);
  if (position) root->transform()->SetPosition(*position);
  if (rotation) root->transform()->SetRotation(*rotation);
  // Every copy is in the map by now, so a component can remap a reference to one that comes later
  // in the tree.
  for (Component* c : made) c->OnCloned(map);
  // Components on children whose own flag is off stay asleep, and under an inactive parent the
  // whole copy does.
  root->SetActive(true);
  return root;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vec2 position, float rotation, Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

void Destroy(GameObject* object, float delay) {
  if (!object || object->IsDestroyPending() || object->IsDestroyed()) return;
  if (delay > 0.0f) {
    Ref<GameObject> ref(object);
    // A delay of 2 at game clock 10 falls due at 12. The object is not marked pending meanwhile,
    // so an immediate Destroy can still come first; the expired token then drops the timer.
    Lifecycle::AddTimer(Lifecycle::gameClock + delay, object->Token(), [ref] {
      if (auto* o = ref.Get()) Lifecycle::QueueDestroy(o);
    });
    return;
  }
  Lifecycle::QueueDestroy(object);
}

void Destroy(Component* component, float delay) {
  // A component without an object is ignored; repeated calls are filtered by QueueDestroy, which
  // queues a component once.
  if (!component || !component->gameObject()) return;
  if (delay > 0.0f) {
    Ref<Component> ref(component);
    Lifecycle::AddTimer(Lifecycle::gameClock + delay, component->Token(), [ref] {
      if (auto* c = ref.Get()) Lifecycle::QueueDestroy(c);
    });
    return;
  }
  Lifecycle::QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform()->Parent())
    Log::Error("DontDestroyOnLoad on '" + object->name +
               "', which is not a root object: it survives a load only once it is a root");
  // The flag is set on a child too, after the error, so it is already in place if the object later
  // becomes a root.
  object->dontDestroyOnLoad = true;
}
