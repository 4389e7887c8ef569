// A weapon slot's poses: ready, showcase (enlarged on the start menu), spinning in flight, and the
// timed return to the ready pose that lets the next throw through.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

class GameObject;

class WeponAnimation : public ComponentOf<WeponAnimation> {
 public:
  float spinSpeed = 900.0f;              // spin in flight, degrees per second
  bool isRotate = false;                 // spinning now
  float original = 0.0f;                 // local height of the ready pose
  GameObject* effect = nullptr;          // flight effect, shown only while thrown
  bool isDarts = false;                  // dart-type (true) or knife-type (false)
  GameObject* gameController = nullptr;  // the object tagged "GameController", found at start
  Tween myTween;                         // the knife showcase's hover, kept so it can be stopped

  // Scales of the ready pose.
  static constexpr Vec2 kDartScale{1.125f, 1.125f};
  static constexpr Vec2 kKnifeScale{0.9f, 0.9f};
  // Seconds the weapon rests after leaving the field before it may be thrown again.
  static constexpr float kReturnWait = 0.08f;

  void Start() override;
  void Update() override;
  void OnCloned(const CloneMap& map) override;

  // Starts the spin of a throw; turned already in this frame if its Update has passed.
  void ChangeToSpin();
  // Hides the effect and returns to the ready pose; canThrow comes back 0.08 s later.
  void ResetStatus();
  // Jumps to the ready pose at once.
  void CancelAnim();
  void PlayWeponStartAnim();
  // Animated return from the showcase (0.45 s); canThrow comes back at once.
  void BackToReady();

  void AnimDarts();
  void AnimKnife();
  void BackToReadyDarts();
  void BackToReadyKnife();

  Vec2 ReadyScale() const { return isDarts ? kDartScale : kKnifeScale; }

 private:
  Routine ReturnToReady();
  void Spin();
  int updatedFrame_ = -1;  // Time::frameCount of the last Update
  RoutineHandle returning_;
  std::vector<Tween> poseTweens_;  // the running return from the showcase
  void SetEffect(bool on);
};
