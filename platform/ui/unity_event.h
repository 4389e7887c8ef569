// Parameterless events: a button's click listeners, and the events callers hand to the ad calls.
#pragma once
#include <functional>
#include <memory>
#include <vector>

// An ordered list of parameterless listeners.
class UnityEvent {
 public:
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs a copy of the list, so a listener may change it.
  void Invoke() const {
    auto copy = listeners_;
    for (auto& fn : copy) fn();
  }
  size_t Count() const { return listeners_.size(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

// A caller-supplied parameterless event; nullptr means absent (never invoked).
using AdEvent = std::shared_ptr<UnityEvent>;
// Makes an event holding one listener.
inline AdEvent MakeEvent(std::function<void()> fn) {
  auto e = std::make_shared<UnityEvent>();
  e->AddListener(std::move(fn));
  return e;
}
