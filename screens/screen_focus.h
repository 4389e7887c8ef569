// The focus ring: which button of the screen in front the confirming keys press, moved by the
// arrow keys, Tab and a gamepad's d-pad or stick. It shows once the player moves it and hides
// again at the next tap or click; a new screen in front starts on its default button.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class RectTransform;
struct ScreenRow;

class ScreenFocus : public ComponentOf<ScreenFocus> {
 public:
  RectTransform* ring = nullptr;  // the frame drawn round the focused button (the scene builds it)

  // The next (+1) or previous (-1) button in the screen's reading order, wrapping round.
  void Step(int step);
  // The nearest button that way on the screen (x right, y up); none that way: it stays.
  void Move(Vec2 direction);
  // The focused button while the ring shows, or nullptr.
  GameObject* Focused();
  // Whether the ring is up (moved by the player since the last tap).
  bool Showing() const { return showing_; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // Brings the focus onto the screen in front: kept while it is one of its buttons, otherwise
  // its default button or first one. False when that screen has nothing to focus.
  bool Settle();
  bool showing_ = false;
  Ref<GameObject> focused_;
  const ScreenRow* screen_ = nullptr;
};
