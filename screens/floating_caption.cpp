// FloatingCaption: restarts its motion every time its object is shown.
#include "screens/floating_caption.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

// Awake stores the laid-out position once, and each enable starts Play, which clears what an
// earlier showing left before it starts new tweens. Motion and wait run side by side, and onPlayed
// comes last.
void FloatingCaption::Awake() {
  if (auto* r = dynamic_cast<RectTransform*>(transform())) {
    home_ = r->anchoredPosition;
    hasHome_ = true;
  }
}

void FloatingCaption::OnEnable() { StartCoroutine(Play()); }

Routine FloatingCaption::Play() {
  Transform* t = transform();
  Tweens::KillAll(gameObject());
  auto graphics = gameObject()->GetComponentsInChildren<Graphic>(true);
  for (auto* g : graphics) g->SetAlpha(1.0f);
  auto* r = dynamic_cast<RectTransform*>(t);
  // Without this, each showing would start where the last rise ended, at home_.y + rise.
  if (r && hasHome_) r->anchoredPosition = home_;
  if (pop) {
    t->SetLocalScale({0.4f, 0.4f});
    Tweens::Scale(t, 1.0f, 0.25f).SetEase(Ease::OutBack);
  }
  if (rise != 0.0f && r) {
    Tweens::AnchorPosY(r, home_.y + rise, seconds).SetEase(Ease::OutSine);
    // With seconds at 0.8 the fade waits 0.4 s, then ends together with the rise.
    for (auto* g : graphics) Tweens::Fade(g, 0.0f, seconds * 0.5f).SetDelay(seconds * 0.5f);
  }
  co_await WaitForSeconds{seconds};
  if (onPlayed) onPlayed();
}
