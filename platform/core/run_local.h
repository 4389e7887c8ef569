// A static value that belongs to the engine run: it holds its first value at the start of every
// run and is put back to it when the run ends (RunContext::End), with the states RunContext holds.
// For the engine's clocks and screen size and a component's `instance` pointer, read everywhere
// under their plain names (Time::time, GameController::Instance) and as cheap as a plain static.
//
//   static inline RunLocal<GameController*> Instance{nullptr};
#pragma once
#include <type_traits>
#include <utility>

#include "platform/core/run_context.h"

template <class T>
class RunLocal {
 public:
  RunLocal() : RunLocal(T{}) {}
  explicit RunLocal(T first) : first_(first), value_(std::move(first)) {
    RunContext::AtEnd([this] { value_ = first_; });
  }
  RunLocal(const RunLocal&) = delete;
  // Copies the value (Time::realtimeSinceStartup = Lifecycle::realClock), not the first value.
  RunLocal& operator=(const RunLocal& other) {
    value_ = other.value_;
    return *this;
  }

  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& get() { return value_; }
  const T& get() const { return value_; }
  // Member access for a pointer or a class value: Instance->Play(), fruitOwned->size().
  auto operator->() {
    if constexpr (std::is_pointer_v<T>)
      return value_;
    else
      return &value_;
  }
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>)
      return value_;
    else
      return &value_;
  }

  RunLocal& operator=(T v) {
    value_ = std::move(v);
    return *this;
  }
  template <class U>
  RunLocal& operator+=(const U& v) {
    value_ += v;
    return *this;
  }
  template <class U>
  RunLocal& operator-=(const U& v) {
    value_ -= v;
    return *this;
  }
  template <class U>
  RunLocal& operator*=(const U& v) {
    value_ *= v;
    return *this;
  }
  T& operator++() { return ++value_; }
  T operator++(int) { return value_++; }
  T& operator--() { return --value_; }
  T operator--(int) { return value_--; }

 private:
  const T first_;
  T value_;
};
