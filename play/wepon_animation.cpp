// Weapon poses: the ready pose, the start menu's showcase, the spin in flight and the return.
#include "play/wepon_animation.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "play/game_controller.h"
#include "play/revolving.h"

namespace {
// The showcase: where the weapon is shown enlarged and how it moves there.
constexpr Vec2 kShowcasePosition{0.0f, 0.55f};
constexpr float kKnifeHoverLow = 0.3f;
constexpr Vec2 kDartShowcaseScale{2.75f, 2.75f};
constexpr Vec2 kKnifeShowcaseScale{1.5f, 1.5f};
constexpr float kShowcaseGrowSeconds = 0.2f;
constexpr float kKnifeTilt = -30.0f;
constexpr float kKnifeHoverSeconds = 0.5f;
constexpr float kDartShowcaseTurn = 100.0f;  // degrees per second
constexpr float kBackToReadySeconds = 0.45f;
constexpr float kKnifeStraightenSeconds = 0.1f;

// Falls back to the shared instance both when no tagged object was found and when it carries no
// GameController.
GameController* ControllerOf(GameObject* central) {
  if (central)
    if (auto* gc = central->GetComponent<GameController>()) return gc;
  return GameController::Instance;
}
}  // namespace

void WeponAnimation::Start() { gameController = GameObject::FindWithTag("GameController"); }

// Points the copy's effect through the clone map, so that SetEffect on a copy switches its own
// effect rather than the template's.
void WeponAnimation::OnCloned(const CloneMap& map) { effect = map.Map(effect); }

void WeponAnimation::Update() {
  updatedFrame_ = Time::frameCount;
  if (isRotate) Spin();
}

void WeponAnimation::Spin() { transform()->Rotate(spinSpeed * Time::deltaTime); }

void WeponAnimation::SetEffect(bool on) {
  if (effect) effect->SetActive(on);
}

void WeponAnimation::ChangeToSpin() {
  // A throw made while the return from the showcase is still animating takes the ready pose
  // first; otherwise the tweens would drag the flying weapon back.
  for (Tween& t : poseTweens_) t.Kill(true);
  poseTweens_.clear();
  isRotate = true;
  SetEffect(true);
  if (Engine::Get().InFrame() && updatedFrame_ == Time::frameCount) Spin();
}

// Stops an earlier return first, so two of them never wait side by side and re-enable throwing
// twice. An inactive object starts no return.
void WeponAnimation::ResetStatus() {
  SetEffect(false);
  StopCoroutine(returning_);
  if (gameObject()->activeInHierarchy()) returning_ = StartCoroutine(ReturnToReady());
}

Routine WeponAnimation::ReturnToReady() {
  isRotate = false;
  transform()->SetLocalRotation(0.0f);
  co_await WaitForSeconds{kReturnWait};
  SetEffect(false);
  transform()->SetLocalPosition({0.0f, original});
  // Set last: a throw allowed before the wait ended would be pulled back by the position reset
  // above.
  if (GameController* gc = ControllerOf(gameController)) gc->canThrow = true;
}

// Snaps to the ready pose with no animation and, unlike BackToReady, leaves canThrow as it was.
void WeponAnimation::CancelAnim() {
  transform()->SetLocalRotation(0.0f);
  if (isDarts) {
    if (auto* turn = GetComponent<Revolving>()) {
      // Disabled as well as destroyed, so the dart stops turning even if the component is removed
      // later.
      turn->SetEnabled(false);
      Destroy(turn);
    }
  } else {
    myTween.Kill();
  }
  // Whatever pose tween still runs (a showcase growing, a return) would undo the snap.
  Tweens::KillAll(gameObject());
  poseTweens_.clear();
  transform()->SetLocalScale(ReadyScale());
  transform()->SetLocalPosition({0.0f, original});
}

void WeponAnimation::PlayWeponStartAnim() {
  if (isDarts)
    AnimDarts();
  else
    AnimKnife();
}

void WeponAnimation::AnimDarts() {
  Tweens::KillAll(gameObject());
  poseTweens_.clear();
  transform()->SetLocalScale(kDartScale);
  SetEffect(false);
  isRotate = false;
  transform()->SetPosition(kShowcasePosition);
  Tweens::Scale(transform(), kDartShowcaseScale, kShowcaseGrowSeconds);
  // Added only when absent, so replaying the showcase does not stack a second turner and double
  // the rate.
  if (!GetComponent<Revolving>()) gameObject()->AddComponent<Revolving>()->speed = kDartShowcaseTurn;
}

void WeponAnimation::AnimKnife() {
  Tweens::KillAll(gameObject());
  poseTweens_.clear();
  transform()->SetLocalScale(kKnifeScale);
  SetEffect(false);
  isRotate = false;
  transform()->SetPosition(kShowcasePosition);
  Tweens::Scale(transform(), kKnifeShowcaseScale, kShowcaseGrowSeconds);
  transform()->SetLocalRotation(kKnifeTilt);
  myTween.Kill();
  // Hovers between y 0.55 and 0.3, half a second each way, without end; it runs until myTween or
  // all the object's tweens are killed.
  myTween = Tweens::Move(transform(), {kShowcasePosition.x, kKnifeHoverLow}, kKnifeHoverSeconds)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo);
}

void WeponAnimation::BackToReady() {
  if (isDarts)
    BackToReadyDarts();
  else
    BackToReadyKnife();
}

void WeponAnimation::BackToReadyDarts() {
  if (auto* turn = GetComponent<Revolving>()) {
    turn->SetEnabled(false);
    Destroy(turn);
  }
  // Kept in poseTweens_ because throwing is allowed again below while these still run for 0.45 s;
  // ChangeToSpin finishes them if a throw comes early.
  poseTweens_ = {Tweens::Scale(transform(), kDartScale, kBackToReadySeconds),
                 Tweens::LocalMove(transform(), {0.0f, original}, kBackToReadySeconds),
                 Tweens::LocalRotate(transform(), 0.0f, kBackToReadySeconds)};
  isRotate = false;
  if (GameController* gc = ControllerOf(gameController)) gc->canThrow = true;
}

void WeponAnimation::BackToReadyKnife() {
  // The hover never ends by itself and would fight the move back to the ready position.
  myTween.Kill();
  // The tilt is gone after 0.1 s, well before the 0.45 s move and shrink end, so the knife is
  // upright for most of the way back.
  poseTweens_ = {Tweens::LocalRotate(transform(), 0.0f, kKnifeStraightenSeconds),
                 Tweens::Scale(transform(), kKnifeScale, kBackToReadySeconds),
                 Tweens::LocalMove(transform(), {0.0f, original}, kBackToReadySeconds)};
  isRotate = false;
  if (GameController* gc = ControllerOf(gameController)) gc->canThrow = true;
}
