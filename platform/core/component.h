// Base of every behaviour attached to a GameObject, with the lifecycle calls of the frame loop.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/ref.h"
#include "platform/routine/routine.h"

class GameObject;
class Transform;
class Collider2D;
class CloneMap;
struct PointerEvent;

class Component {
 public:
  Component() : token_(std::make_shared<bool>(true)) {}
  // Copies the settings only; the copy belongs to no object until attached.
  Component(const Component& other) : enabled_(other.enabled_), token_(std::make_shared<bool>(true)) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // Enabled components get Update/LateUpdate/FixedUpdate; toggling calls OnEnable/OnDisable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle (see the frame order in platform/core/engine.h). Awake runs once, the first time the
  // object is active in a loaded scene (so templates and hidden panels wait until shown), then
  // OnEnable; OnDestroy only for components that had their Awake. Start runs before the first
  // Update, LateUpdate and FixedUpdate, at the earliest in the next step 3.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  // Immediate-mode drawing pass (after the canvas is drawn); see platform/ui/gui.h.
  virtual void OnGUI() {}

  // Pointer events, delivered by the event system to the front-most widget under the pointer
  // (and its parents) that handles them.
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  virtual void OnEndDrag(const PointerEvent& /*e*/) {}
  // Which pointer events this component wants (the raycast only stops at handlers).
  virtual bool HandlesPointer() const { return false; }
  // Whether drags stop here; a press on a button inside a dragged strip lets the strip take the drag.
  virtual bool HandlesDrag() const { return HandlesPointer(); }

  // Deep copy for Instantiate; use ComponentOf<T> to get it for free.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Which of Update, LateUpdate and FixedUpdate this object's class may override (kCalls* bits),
  // asked once when it is attached; the frame phases skip the others. ComponentOf<T> works it out.
  static constexpr uint8_t kCallsUpdate = 1, kCallsLateUpdate = 2, kCallsFixedUpdate = 4, kCallsAll = 7;
  // Whether this object's class may override OnGUI (asked once when attached; the same way).
  virtual bool CallsOnGui() const { return true; }
  virtual uint8_t PhaseCalls() const { return kCallsAll; }
  // Whether this object's class may override OnTriggerEnter2D or OnTriggerExit2D (the same way);
  // the physics only calls the components that do.
  virtual bool CallsTriggers() const { return true; }
  static constexpr uint8_t kCallsTriggers = 0x40;  // kept in calls_ once attached
  bool HearsTriggers() const { return (calls_ & kCallsTriggers) != 0; }
  // After Instantiate: swap references into the copied tree for their copies.
  virtual void OnCloned(const CloneMap& /*map*/) {}

  // Starts a routine owned by this component; it runs up to its first wait before returning.
  // Refused (logged, empty handle) while the object is inactive. A coroutine lambda keeps its
  // captures in the closure object, which must outlive the routine: prefer member functions.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();
  // Calls fn after `seconds` of game time unless this component is destroyed first.
  void Invoke(std::function<void()> fn, float seconds);

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const LifeToken& Token() const { return token_; }
  bool started = false;  // set by the frame loop once Start has run

 private:
  friend class GameObject;
  friend class Lifecycle;
  bool enabled_ = true;
  bool awoken_ = false;      // Awake has run (the object was active in a loaded scene)
  bool enableSent_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroyQueued_ = false;
  long registryIndex_ = -1;  // slot in the engine's component list, -1 when not attached
  uint64_t order_ = 0;       // registration order, which is the order the phases call in
  bool running_ = false;     // on the lists the frame phases walk (see lifecycle.cpp)
  // PhaseCalls() when attached, with bits for CallsOnGui() and CallsTriggers()
  uint8_t calls_ = kCallsAll | kCallsTriggers;
  GameObject* gameObject_ = nullptr;
  LifeToken token_;
};

namespace component_calls {
// True when T's Update (and so on) is still Component's empty one: no class from Component down
// to T declares its own. A name that cannot be taken plainly (private, protected, overloaded)
// counts as overridden.
template <class T>
constexpr bool KeepsUpdate() {
  if constexpr (requires { &T::Update; })
    return std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  else
    return false;
}
template <class T>
constexpr bool KeepsLateUpdate() {
  if constexpr (requires { &T::LateUpdate; })
    return std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  else
    return false;
}
template <class T>
constexpr bool KeepsFixedUpdate() {
  if constexpr (requires { &T::FixedUpdate; })
    return std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  else
    return false;
}
template <class T>
constexpr bool KeepsTriggers() {
  if constexpr (requires {
                  &T::OnTriggerEnter2D;
                  &T::OnTriggerExit2D;
                })
    return std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D*)> &&
           std::is_same_v<decltype(&T::OnTriggerExit2D), void (Component::*)(Collider2D*)>;
  else
    return false;
}
template <class T>
constexpr bool KeepsOnGUI() {
  if constexpr (requires { &T::OnGUI; })
    return std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
  else
    return false;
}
}  // namespace component_calls

// CRTP helper: gives a component its Clone by copy construction, and tells the frame phases
// which per-frame calls Derived overrides.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  uint8_t PhaseCalls() const override {
    // A subclass of Derived that does not go through ComponentOf itself may override what Derived
    // keeps, so only an object of exactly Derived is trusted with the short answer.
    if (typeid(*this) != typeid(Derived)) return Component::kCallsAll;
    using namespace component_calls;
    return static_cast<uint8_t>((KeepsUpdate<Derived>() ? 0 : Component::kCallsUpdate) |
                                (KeepsLateUpdate<Derived>() ? 0 : Component::kCallsLateUpdate) |
                                (KeepsFixedUpdate<Derived>() ? 0 : Component::kCallsFixedUpdate));
  }
  bool CallsOnGui() const override {
    return typeid(*this) != typeid(Derived) || !component_calls::KeepsOnGUI<Derived>();
  }
  bool CallsTriggers() const override {
    return typeid(*this) != typeid(Derived) || !component_calls::KeepsTriggers<Derived>();
  }
};
