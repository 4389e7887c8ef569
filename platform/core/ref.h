// Weak handles to engine objects: a Ref never dangles, it reads as empty once its target is gone.
#pragma once
#include <memory>
#include <type_traits>

// Every GameObject and Component owns one token; a Ref watches it.
using LifeToken = std::shared_ptr<bool>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // T must expose `const LifeToken& Token() const` (GameObject and Component do).
  Ref(T* target)
      : ptr_(target), token_(target ? std::weak_ptr<bool>(target->Token()) : std::weak_ptr<bool>()) {}
  // From a handle to a derived class only; a handle to a base goes down with RefCast.
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  // The target, or nullptr when it was destroyed (or never set).
  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<bool> token_;
};

// A handle to the same target as T, checked: empty when the target is not a T (or is gone).
template <class T, class U>
Ref<T> RefCast(const Ref<U>& other) {
  return Ref<T>(dynamic_cast<T*>(other.Get()));
}
