// One coin reused for every stage payout: a pop, a flight to the counter, a clink, then hidden.
#include "progression/fly_coin_animation.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "progression/sound_manager.h"

void FlyCoinAnimation::Reset() {
  // A flight still under way must not drag the restarted coin along; its hide routine stays.
  Tweens::KillAll(gameObject());
  if (originalPosition) transform()->SetPosition(originalPosition->Position());
  transform()->SetLocalScale({0.0f, 0.0f});
}

void FlyCoinAnimation::PlayAnim() {
  Tweens::Scale(transform(), 1.5f, 0.15f);
  if (target) Tweens::Move(transform(), target->Position(), 0.5f).SetDelay(0.15f);
  Tweens::Scale(transform(), 0.8f, 0.5f).SetDelay(0.15f);
  StartCoroutine(HideAfterFlight());
}

Routine FlyCoinAnimation::HideAfterFlight() {
  co_await WaitForSecondsRealtime{0.65f};
  if (SoundManager::Instance) SoundManager::Instance->PlayCoinSound();
  gameObject()->SetActive(false);
}
