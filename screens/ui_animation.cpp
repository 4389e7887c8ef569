// UIAnimation: the pulse, the hop of a button and the fly-away of a caption.
#include "screens/ui_animation.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

// Runs tweens and coroutines on the object's own transform. The pulse is kept in tweenScaleSize so
// it can be replaced or ended, while Hop loops with no exit of its own. Both write the same scale.
void UIAnimation::Start() {
  if (scaleSize) ScaleSize(1.0f);
}

void UIAnimation::OnCloned(const CloneMap& map) {
  originalPos = RectOf(map.Map(static_cast<Transform*>(originalPos)));
  // A copy starts its own pulse; it never shares the original's.
  tweenScaleSize = Tween();
}

void UIAnimation::ScaleSize(float timeWait) {
  // Ends a pulse already running, without jumping to its end value, so two endless loops don't
  // fight over the scale.
  tweenScaleSize.Kill(false);
  tweenScaleSize =
      Tweens::Scale(transform(), Vec2{1.1f, 1.15f}, 0.25f).SetLoops(-1, LoopType::Yoyo).SetDelay(timeWait);
}

void UIAnimation::KillScaleSize() { tweenScaleSize.Kill(true); }

void UIAnimation::StartBounce() {
  if (originalPos) {
    // A tween still moving the rectangle would overwrite the y set next.
    Tweens::KillAll(originalPos->gameObject());
    originalPos->anchoredPosition.y = -55.56f;
  }
  StartCoroutine(Bounce());
}

void UIAnimation::StartBounceRate() { StartCoroutine(BounceRate()); }

Routine UIAnimation::Bounce() { return Hop(); }
Routine UIAnimation::BounceRate() { return Hop(); }

Routine UIAnimation::Hop() {
  while (true) {
    Transform* t = transform();
    Tweens::LocalJump(t, t->LocalPosition(), 6.0f, 1, 0.2f);
    Tween grow = Tweens::Scale(t, 1.1f, 0.1f);
    co_await grow;
    Tweens::Scale(t, 1.0f, 0.1f).SetDelay(0.1f);
    // The shrink ends 0.2 s into this wait at normal time scale, so a cycle lasts about 1.3 s.
    co_await WaitForSecondsRealtime{1.2f};
  }
}

void UIAnimation::Fly() {
  Transform* t = transform();
  Tweens::MoveY(t, t->Position().y + 100.0f, 2.0f);
  // The delay equals the rise's 2 s.
  Destroy(gameObject(), 2.0f);
}
