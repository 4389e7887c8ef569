// A burst of coins from a reward label to the coin counter; the effect removes itself after 0.9 s.
#include "progression/collecting_animation.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"
#include "progression/sound_manager.h"

void CollectingAnimation::Start() {
  bornAt_ = Time::time;
  StartCoroutine(SpawnCoins());
  Destroy(gameObject(), kLifetime);
}

void CollectingAnimation::OnCloned(const CloneMap& map) { collectingCoin = map.Map(collectingCoin); }

Routine CollectingAnimation::SpawnCoins() {
  for (int i = 0; i < amount; ++i) {
    MoveToTarget();
    co_await WaitForSeconds{0.1f};
  }
}

void CollectingAnimation::MoveToTarget() {
  GameObject* counter = GameObject::FindWithTag("Coin");
  if (!collectingCoin) {
    Log::Error("CollectingAnimation: no coin template assigned; the burst shows nothing");
    return;
  }
  GameObject* coin = Instantiate(collectingCoin, transform());
  coin->transform()->SetLocalPosition(collectingCoin->transform()->LocalPosition());
  Sequence flight;
  flight.Append(Tweens::Scale(coin->transform(), 1.4f, 0.1f));
  // Without a counter on screen the coin just pops where it is.
  if (counter)
    flight.Append(
        Tweens::Move(coin->transform(), counter->transform()->Position(), 0.3f).SetEase(Ease::OutSine));
  Tweens::Scale(coin->transform(), 0.7f, 0.3f).SetDelay(0.1f);
  StartCoroutine(CoinSound());
  Destroy(coin, 0.4f);
}

Routine CollectingAnimation::CoinSound() {
  co_await WaitForSecondsRealtime{0.4f};
  // A wait that ends in the very frame the effect goes away is not heard: the effect is gone at
  // 0.9 s, so only the coins launched up to 0.4 s clink.
  if (Time::time - bornAt_ >= kLifetime - 0.001f) co_return;
  if (SoundManager::Instance) SoundManager::Instance->PlayCoinSound();
}
