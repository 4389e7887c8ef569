// A clickable widget: listeners run on click (pointer down and up on it) while interactable.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/component.h"

class Graphic;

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

class Button : public ComponentOf<Button> {
 public:
  bool interactable = true;
  UnityEvent onClick;
  Graphic* targetGraphic = nullptr;  // greyed when not interactable
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return false; }  // drags pass to a parent (a scrolling strip)
  void OnPointerClick(const struct PointerEvent& e) override;
  // Clicks it as a tap would (does nothing when not interactable or not active).
  void Press();
};
