// UIManager, in-play feedback: points, floating scores, combo, progress, lives, the failed inform,
// the coin counter and the coin video with its flight of coins.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"
#include "screens/widget_ops.h"
#include "services/bridge/bridge_controller.h"

using namespace widget_ops;

namespace {
// Upper limit on the icons that ResetLife switches, even if the list is longer.
constexpr int kMaxLifeIcons = 13;
constexpr int kCoinAdsCoins = 5;      // coins flying into the counter
constexpr int kCoinAdsEach = 15;      // credited per landing coin (75 in all)
constexpr int kCoinAdsCountStep = 5;  // the panel's count
// Derived from the coins and their share, so the count on the panel and the amount credited stay
// equal when either is changed.
constexpr int kCoinAdsTotal = kCoinAdsCoins * kCoinAdsEach;
}  // namespace

// ---- Points, floating scores, combo ----

void UIManager::UpdatePoint() {
  // Runs every frame from Update, so it leaves early when there is no label.
  if (!textPoint) return;
  auto* gc = Controller();
  std::string shown = std::to_string(gc ? gc->GetInfomation()[0] : 0);
  // The label is assigned only when the number has changed, which spares the text from being
  // refreshed every frame.
  if (textPoint->text != shown) textPoint->text = std::move(shown);
}

void UIManager::ShowTextScore(int score) { StartCoroutine(ShowScoreReceived(score)); }

Routine UIManager::ShowScoreReceived(int score) {
  curTextOrder = textOrder;
  AssignTextScore(score);
  // The labels are used in turn so that several scores can be on screen together: with three
  // labels the order is 0, 1, 2, 0.
  textOrder = (textOrder + 1) % static_cast<int>(textScore.size());
  co_await WaitForSeconds{0.15f};
  Show(textScore[curTextOrder], true);
}

// Fills in the text while the label is still waiting to be shown, so it appears with the right
// number.
void UIManager::AssignTextScore(int score) {
  if (curTextOrder < 0 || curTextOrder >= static_cast<int>(textScore.size())) return;
  SetText(TextIn(textScore[curTextOrder]), "+ " + std::to_string(score));
}

// Ignores an index outside the list, so a wrong order number hides nothing.
void UIManager::DisableTextScore(int order) {
  if (order < 0 || order >= static_cast<int>(textScore.size())) return;
  Show(textScore[order], false);
}

void UIManager::ShowTextCombo(int comboNumber) { StartCoroutine(ShowCombo(comboNumber)); }

Routine UIManager::ShowCombo(int comboNumber) {
  Show(textCombo, false);
  AssignTextCombo(comboNumber);
  co_await WaitForSeconds{0.15f};
  // The cut that cleared the stage sent its payout flying up the right side, through where the
  // burst stands: the payout has it to itself.
  if (flyCoin && flyCoin->activeInHierarchy()) co_return;
  Show(combo, true);
  // Off and on again restarts the caption's appear motion.
  Show(textCombo, false);
  Show(textCombo, true);
}

void UIManager::AssignTextCombo(int comboCount) { SetText(textCombo, Message("X%d").Arg(comboCount)); }

void UIManager::HideCombo() {
  Show(textCombo, false);
  Show(combo, false);
}

// ---- Progress and lives ----

void UIManager::UpdateProgressBar() {
  if (!progress) return;
  const int total = PlayerRecord::TotalFruits();
  auto* gc = Controller();
  // Element 1 of the controller's figures is the count of cut fruits; element 0 is the score. With
  // 30 of 40 cut the bar stands at 0.75, and cutting more than the total leaves it at 1.
  const int cut = gc ? gc->GetInfomation()[1] : 0;
  // An absent or unusable total leaves the bar empty rather than dividing by it.
  progress->fillAmount =
      total <= 0 ? 0.0f : Mathf::Clamp01(static_cast<float>(cut) / static_cast<float>(total));
}

void UIManager::ResetProgressBar() {
  if (progress) progress->fillAmount = 0.0f;
}

// Lights the first `amount` icons and clears all loss marks: 3 lights icons 0 to 2, zero or less
// lights none, and a number beyond the icons lights them all. The container is switched on again
// because HideLife turns it off.
void UIManager::ResetLife(int amount) {
  const int icons = std::min(static_cast<int>(lifes.size()), kMaxLifeIcons);
  for (int i = 0; i < icons; ++i) Show(lifes[i], i < amount);
  for (auto* mark : lifesShadow) Show(mark, false);
  Show(lifeContainer, true);
}

// The number of lives left is also the index of the icon just lost: going from 3 to 2 swaps icon 2
// for its mark. One icon changes per call, so a skipped number would leave its icon lit.
void UIManager::UpdateLife(int currentLife) {
  if (currentLife < 0) return;
  const auto i = static_cast<size_t>(currentLife);
  if (i < lifes.size()) Show(lifes[i], false);
  if (i < lifesShadow.size()) Show(lifesShadow[i], true);
}

void UIManager::HideLife() { Show(lifeContainer, false); }

// ---- Failed inform ----

void UIManager::ShowTextFailed(bool canContinue) { StartCoroutine(ShowFailledInform(canContinue)); }

// Holds the failed text for 1.5 s, then offers the continue countdown or goes directly to the lose
// menu.
Routine UIManager::ShowFailledInform(bool canContinue) {
  Show(textFailed, true);
  co_await WaitForSeconds{1.5f};
  Show(textFailed, false);
  if (canContinue)
    ShowCountDownMenu();
  else
    ShowLoseMenu();
}

// ---- Coin counter ----

void UIManager::UpdateCoin(float delay) { StartCoroutine(WaitUpdateCoin(delay)); }

// The balance is read after the wait, so the counter shows what is stored at that moment,
// including coins added during the delay.
Routine UIManager::WaitUpdateCoin(float delay) {
  co_await WaitForSecondsRealtime{delay};
  SetText(coin, std::to_string(PlayerPrefs::GetInt(PlayerRecord::kCoins)));
}

void UIManager::ShowCash() { Show(cash, true); }

// ---- Coin video ----

namespace {
Text* LabelText(RectTransform* label) { return label ? label->gameObject()->GetComponent<Text>() : nullptr; }
// Searches the label's children one by one, inactive ones included, and takes the first image
// found. Starting from the children leaves out an image on the label itself.
Image* LabelImage(RectTransform* label) {
  if (!label) return nullptr;
  for (int i = 0; i < label->ChildCount(); ++i)
    if (auto* image = label->GetChild(i)->gameObject()->GetComponentInChildren<Image>(true)) return image;
  return nullptr;
}
}  // namespace

void UIManager::StartCoinAdsMotion() {
  if (!coinAds) return;
  // The move and both fades last one second and loop without end, so they stay in step. They are
  // started once, from Start.
  Tweens::AnchorPosY(coinAds, -105.0f, 1.0f).SetLoops(-1, LoopType::Restart);
  if (auto* t = LabelText(coinAds)) Tweens::Fade(t, 0.3f, 1.0f).SetLoops(-1, LoopType::Restart);
  if (auto* image = LabelImage(coinAds)) Tweens::Fade(image, 0.3f, 1.0f).SetLoops(-1, LoopType::Restart);
}

void UIManager::WatchAdToClaimCoin() {
  auto* bridge = BridgeController::instance.get();
  if (!bridge) return;
  Ref<UIManager> self(this);
  bridge->ShowRewardedAd(MakeEvent([self] {
                           if (self) self->OnCoinAdsRewarded();
                         }),
                         nullptr);
}

// Two routines run side by side: one unlocks the button after 2 s, the other counts up on the
// panel and closes it.
void UIManager::OnCoinAdsRewarded() {
  Show(coinAdsPanel, true);
  Show(tapToPlay, false);
  SetInteractable(btnAdsCoin, false);
  StartCoroutine(DelayAdsToShowAgain());
  StartCoroutine(ClaimCoinAds());
}

Routine UIManager::DelayAdsToShowAgain() {
  co_await WaitForSecondsRealtime{2.0f};
  if (auto* t = LabelText(coinAds)) t->SetAlpha(1.0f);
  if (auto* image = LabelImage(coinAds)) image->SetAlpha(1.0f);
  if (coinAds) coinAds->anchoredPosition.y = -90.78f;
  SetInteractable(btnAdsCoin, true);
}

Routine UIManager::ClaimCoinAds() {
  StartCoroutine(StartCoinAdsEffect());
  int amount = kCoinAdsCountStep;
  SetText(textValueCoinAds, "+ " + std::to_string(amount));
  while (amount < kCoinAdsTotal) {
    co_await WaitForSecondsRealtime{0.05f};
    amount += kCoinAdsCountStep;
    SetText(textValueCoinAds, "+ " + std::to_string(amount));
  }
  SetText(textValueCoinAds, "+ " + std::to_string(kCoinAdsTotal));
  // Counting to 75 takes 14 waits of 0.05 s, so the panel closes after about 3.7 s. The last coin
  // is credited at about 3.05 s, and shortening this wait could close the panel on coins still in
  // flight.
  co_await WaitForSecondsRealtime{3.0f};
  Show(coinAdsPanel, false);
  Show(tapToPlay, true);
}

Routine UIManager::StartCoinAdsEffect() {
  // Both the counter icon and the coins are held through Refs, because any of them may be
  // destroyed during the waits below.
  Ref<GameObject> icon(GameObject::FindWithTag("Coin"));
  std::vector<Ref<GameObject>> coins;
  for (int i = 0; i < kCoinAdsCoins; ++i) {
    // Without a prefab or panel no coins are drawn, but the loop further down still runs its five
    // rounds.
    if (!coinAdsPrefab || !coinAdsPanel) break;
    GameObject* c = Instantiate(coinAdsPrefab, coinAdsPanel);
    Tweens::Scale(c->transform(), 1.0f, 0.2f);
    coins.emplace_back(c);
  }
  co_await WaitForSecondsRealtime{1.0f};
  for (int i = kCoinAdsCoins - 1; i >= 0; --i) {
    co_await WaitForSecondsRealtime{0.15f};
    // Coins leave in reverse order of creation. An index with no coin behind it gives null, which
    // skips the flight but not the credit.
    GameObject* c = i < static_cast<int>(coins.size()) ? coins[i].Get() : nullptr;
    if (c) {
      Sequence flight;
      flight.Append(Tweens::Scale(c->transform(), 1.3f, 0.15f));
      if (GameObject* target = icon.Get())
        flight.Append(
            Tweens::Move(c->transform(), target->transform()->Position(), 0.4f).SetEase(Ease::Linear));
      Tweens::Scale(c->transform(), 0.2f, 0.5f).SetDelay(0.15f);
      // Growing for 0.15 s and flying for 0.4 s takes 0.55 s, so the coin is removed just after it
      // arrives.
      Destroy(c, 0.6f);
    }
    // Each landing credits its own share, whether or not a coin could be drawn.
    StartCoroutine(PlayCoinSound(kCoinAdsEach));
    co_await WaitForSecondsRealtime{0.2f};
  }
}

Routine UIManager::PlayCoinSound(int coinAmount) {
  co_await WaitForSecondsRealtime{0.5f};
  if (auto* s = SoundManager::Instance.get()) s->PlayCoinSound();
  if (auto* gc = Controller()) gc->ReceiveCoin(coinAmount, 0.0f);
}
