// UIManager, rewards: the timed gift ladder on the start menu, the level-complete inform with its
// milestone weapons and frenzy coins, and the frenzy inform with the bonus timer.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "play/game_controller.h"
#include "play/initialization.h"
#include "play/player_record.h"
#include "progression/fly_coin_animation.h"
#include "progression/shop_manager.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"
#include "screens/widget_ops.h"

using namespace widget_ops;

namespace {
constexpr int kGiftsPerDay = 5;
// The wait before the first gift after a full reset; the waits after each claim come from
// GiftWait.
constexpr float kFirstGiftWait = 180.0f;
// The longest wait of the ladder: a stored remainder above it cannot come from the game.
constexpr float kLongestGiftWait = 1800.0f;
constexpr float kFrenzySeconds = 1.0f;

// `completedLevel` must match exactly, and `first` to `last` is an inclusive range of weapon
// indices.
struct WeponGift {
  int completedLevel;
  int first, last;
};
// Each range serves two milestones, so the later one draws from what is still unowned: level 7
// picks among 0 to 8 without the weapon won at level 3.
constexpr WeponGift kWeponGifts[] = {
    {3, 0, 8}, {7, 0, 8}, {15, 10, 18}, {25, 10, 18}, {35, 20, 28}, {50, 20, 28},
};

// A stored remainder made safe to count down and to print: NaN or below zero is no wait,
// anything above the ladder's longest wait is that wait.
float SafeGiftTime(float stored) {
  // NaN needs its own test because every comparison with it is false; it would slip past both
  // limits and reach the cast to int.
  if (std::isnan(stored) || stored < 0.0f) return 0.0f;
  if (stored > kLongestGiftWait) {
    Log::Error("UIManager: stored \"time_gift\" " + std::to_string(stored) +
               " is longer than any gift wait; counting down " + std::to_string(kLongestGiftWait) + " s");
    return kLongestGiftWait;
  }
  return stored;
}

// Cuts the fraction off rather than rounding, so CountDownTimeBonus adds 1 to make the seconds
// round up.
std::string WholeNumberText(float value) { return std::to_string(static_cast<int>(value)); }
}  // namespace

void UIManager::Awake() {
  // Mirrors the stored remainder from the start, so a pause before any countdown runs writes
  // back what is stored instead of zero.
  timeGift = SafeGiftTime(PlayerPrefs::GetFloat(PlayerRecord::kTimeGift));
}

// Takes the index of the gift just claimed and returns the wait for the next: gift 0 gives 300 s,
// gift 3 gives 1800 s. Gift 4 is the day's last and gives 0, so the countdown goes straight to
// "reward is out". A longer entry here needs kLongestGiftWait raised too, or SafeGiftTime will cut
// it.
float UIManager::GiftWait(int landmark) {
  static constexpr float kWaits[] = {300.0f, 600.0f, 900.0f, 1800.0f};
  return landmark >= 0 && landmark < 4 ? kWaits[landmark] : 0.0f;
}

// Returns -1 for both ends when the level is no milestone; RandomWeponReward tests only the first.
std::pair<int, int> UIManager::WeponGiftRange(int completedLevel) {
  for (const auto& g : kWeponGifts)
    if (g.completedLevel == completedLevel) return {g.first, g.last};
  return {-1, -1};
}

std::string UIManager::FormatGiftTime(float seconds) {
  // The clamp keeps the text within "00:00" to "30:00", which fits the buffer. For example, 125.9
  // becomes 125 and prints as "02:05".
  const int w = static_cast<int>(SafeGiftTime(seconds));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", w / 60, w % 60);
  return buf;
}

// ---- Timed gift ----

void UIManager::StartCountDownGift() {
  // Two countdowns at once would each take a second off `timeGift`, so the running one is stopped
  // first.
  if (giftRoutine_.IsRunning()) StopCoroutine(giftRoutine_);
  giftRoutine_ = StartCoroutine(CountDownGift());
}

// Starts from the stored remainder, not from the member, so a caller that wants a new wait must
// write the preference first.
Routine UIManager::CountDownGift() {
  timeGift = SafeGiftTime(PlayerPrefs::GetFloat(PlayerRecord::kTimeGift));
  Show(giftEffect, false);
  Button* button = ButtonIn(ObjectOf(buttonGift));
  SetInteractable(button, false);
  // Counts in real seconds, unaffected by the game's time scale. The remainder lives in a member
  // so that SaveGiftTime can store it at any point of the wait.
  while (timeGift > 0.0f) {
    SetText(textGiftTime, FormatGiftTime(timeGift));
    co_await WaitForSecondsRealtime{1.0f};
    timeGift -= 1.0f;
  }
  const int landmark = PlayerPrefs::GetInt(PlayerRecord::kLandmark);
  // Only landmarks 0..4 name a gift; anything else (5 after the day's last, or a damaged value)
  // leaves nothing to claim.
  if (landmark < 0 || landmark >= kGiftsPerDay) {
    SetText(textGiftTime, "reward is out");
  } else {
    Show(giftEffect, true);
    SetText(textGiftTime, "reward is ready");
    SetInteractable(button, true);
  }
}

// A full reset returns to gift 0 with a 180 s wait. Otherwise the old index picks the wait and the
// index moves up by one: after gift 0 is claimed, 1 and 300 s are stored.
void UIManager::ResetCountDownGift(bool resetAll) {
  float wait = kFirstGiftWait;
  if (resetAll) {
    PlayerPrefs::SetInt(PlayerRecord::kLandmark, 0);
  } else {
    const int n = PlayerPrefs::GetInt(PlayerRecord::kLandmark);
    // The index stops at the largest int, since adding 1 to that would overflow.
    PlayerPrefs::SetInt(PlayerRecord::kLandmark, n < std::numeric_limits<int>::max() ? n + 1 : n);
    wait = GiftWait(n);
  }
  // Has to be written before StartCountDownGift, which reads the wait back from the preference.
  PlayerPrefs::SetFloat(PlayerRecord::kTimeGift, wait);
  PlayerPrefs::Save();
  StartCountDownGift();
}

void UIManager::ClaimGift() {
  const int landmark = PlayerPrefs::GetInt(PlayerRecord::kLandmark);
  if (landmark < 0 || landmark >= static_cast<int>(coinGiftReward.size())) {
    if (!landmarkLogged_) {
      landmarkLogged_ = true;
      Log::Error("UIManager: no gift for stored \"landmark\" " + std::to_string(landmark) +
                 " (gifts are 0 to 4); the ladder starts again at the next daily reset");
    }
    return;
  }
  // Paid and saved now: the count-up only shows the gift, and a quit during it keeps the coins.
  if (auto* gc = Controller()) gc->StoreCoin(coinGiftReward[landmark]);
  Show(tapToPlay, false);
  Show(giftPanel, true);
  Show(giftClaimEffect, true);
  StartCoroutine(ShowReward(coinGiftReward[landmark]));
  ResetCountDownGift(false);
  if (auto* s = SoundManager::Instance.get()) s->PlayGiftSound();
}

Routine UIManager::ShowReward(int rewardValue) {
  if (textCoinGiftPos) {
    Tweens::KillAll(textCoinGiftPos->gameObject());
    textCoinGiftPos->anchoredPosition = {0.0f, -155.0f};
    // The previous flight left the caption shrunk; each gift starts at full size.
    textCoinGiftPos->SetLocalScale({1.0f, 1.0f});
  }
  Show(textCoinGift, true);
  ShowCash();
  const int step = (rewardValue == 25 || rewardValue == 35)   ? 1
                   : (rewardValue == 50 || rewardValue == 75) ? 2
                                                              : 3;
  int count = 0;
  do {
    count = std::min(count + step, rewardValue);
    SetText(textCoinGift, "+ " + std::to_string(count));
    co_await WaitForSecondsRealtime{0.006f};
  } while (count < rewardValue);
  StartCoroutine(MoveGiftToCoin());
  UpdateCoin(1.5f);  // the coins were paid at the claim; the counter catches up as they land
  co_await WaitForSeconds{3.0f};
  CloseGiftPanel();
}

void UIManager::CloseGiftPanel() {
  Show(tapToPlay, true);
  Show(textCoinGift, false);
  Show(giftPanel, false);
  Show(giftReward, false);
  Show(claimGiftEffect, false);
  auto* shop = Shop();
  // Checked again here because the gift's coins may now be enough to buy something.
  Show(shopStatus, shop && shop->CheckEnoughToBuy());
  Show(giftClaimEffect, false);
}

Routine UIManager::MoveGiftToCoin() {
  // Held through a Ref because the object may be destroyed during the wait. Without a target the
  // caption only shrinks in place.
  Ref<GameObject> target(GameObject::FindWithTag("TextCoin"));
  co_await WaitForSecondsRealtime{1.0f};
  if (textCoinGift) {
    Transform* t = textCoinGift->transform();
    if (GameObject* to = target.Get())
      Tweens::Move(t, to->transform()->Position(), 0.5f).SetEase(Ease::OutSine);
    Tweens::Scale(t, 0.5f, 0.5f);
  }
  co_await WaitForSeconds{0.5f};
  Show(textCoinGift, false);
}

// ---- Level complete ----

void UIManager::ShowCompleteLevel(bool canSpin) {
  if (auto* gc = Controller()) gc->isPlaying = false;
  StartCoroutine(ShowInformComplete(canSpin));
}

Routine UIManager::ShowInformComplete(bool canSpin) {
  Show(textInform, true);
  ScaleTo(textInform, 1.0f, 0.3f);
  if (auto* s = SoundManager::Instance.get()) s->PlayHappySound();
  co_await WaitForSecondsRealtime{1.0f};
  RandomWeponReward(PlayerRecord::Level() - 1);
  if (canSpin) {
    const int value = coinFrenzy[Random::RangeInt(0, static_cast<int>(coinFrenzy.size()) - 1)];
    auto* gc = Controller();
    if (gc) gc->coinReceived += value;
    if (flyCoin) {
      SetText(TextIn(flyCoin), "+" + std::to_string(value));
      auto* fly = flyCoin->GetComponent<FlyCoinAnimation>();
      if (fly) fly->Reset();
      flyCoin->SetActive(true);
      if (fly) fly->PlayAnim();
    }
    if (gc) gc->ReceiveCoin(value, 0.7f);
  }
  co_await WaitForSecondsRealtime{timeInformsExist};
  if (canSpin)
    ShowSpinUI();
  else
    ShowWinMenu();
  ScaleNow(textInform, 0.0f);
  Show(textInform, false);
  Show(weponReward, false);
}

void UIManager::RandomWeponReward(int completedLevel) {
  // One second is the hold when no weapon is given; it becomes three once there is one to show.
  timeInformsExist = 1.0f;
  const auto [first, last] = WeponGiftRange(completedLevel);
  if (first < 0) return;
  // Collects the candidates first, so a single draw is enough and an owned weapon cannot be
  // picked. If 0 and 4 are owned at level 7, the draw is among the other seven.
  std::vector<int> unowned;
  for (int i = first; i <= last; ++i)
    if (PlayerPrefs::GetString(PlayerRecord::kWeponStatus + std::to_string(i)) == "not_owned")
      unowned.push_back(i);
  if (unowned.empty()) return;
  timeInformsExist = 3.0f;
  const int pick = unowned[Random::RangeInt(0, static_cast<int>(unowned.size()) - 1)];
  // A missing icon or sprite affects only the picture; the weapon is still granted.
  if (iconWeponReward && pick < static_cast<int>(weponSprites.size()))
    iconWeponReward->sprite = weponSprites[pick];
  PlayerPrefs::SetString(PlayerRecord::kWeponStatus + std::to_string(pick), "owned");
  PlayerPrefs::Save();
  Show(weponReward, true);
  if (weponReward) {
    // Starts at twenty times its size and shrinks to normal in 0.3 s, so the icon appears to drop
    // onto the screen.
    ScaleNow(weponReward, 20.0f);
    Tweens::Scale(weponReward, 1.0f, 0.3f);
  }
}

// ---- Frenzy inform and bonus timer ----

void UIManager::ShowFrenzyInform() {
  countTime = true;
  time = kFrenzySeconds;
  ScaleTo(frenzyInform, 1.0f, 0.2f);
  StartTimeRoutine(FrenzyCountDown());
}

// Any clearing of `countTime` ends the wait, and the bonus round follows in each case.
Routine UIManager::FrenzyCountDown() {
  while (countTime) {
    time -= Time::deltaTime;
    if (time < 0.0f) countTime = false;
    co_await NextFrame{};
  }
  // Sets `countTime` and `time` again for the bonus timer, so nothing after this call may reset
  // them.
  ShowCountDownTimeBonus();
  if (auto* init = GetComponent<Initialization>()) init->CreateBonusScene();
  ScaleNow(frenzyInform, 0.0f);
}

void UIManager::ShowCountDownTimeBonus() {
  countTime = true;
  time = Initialization::kBonusSeconds;
  // Started from inside the frenzy routine, which ends right after: it hands over the handle
  // rather than stopping itself.
  timeRoutine_ = StartCoroutine(CountDownTimeBonus());
  Show(progressGameplay, false);
  Show(level, false);
  HideLife();
}

Routine UIManager::CountDownTimeBonus() {
  while (countTime) {
    time -= Time::deltaTime;
    // 0.125 is one eighth, so the slider is full at 8 s and half full at 4 s. The factor does not
    // follow Initialization::kBonusSeconds, so a change to one needs a change to the other.
    if (timeBonusSlider) timeBonusSlider->fillAmount = time * 0.125f;
    SetText(timeBonusText, WholeNumberText(time + 1.0f));
    if (time < 0.0f) {
      // Cleared before the level is completed, so the loop ends after this pass and the completion
      // is started once.
      countTime = false;
      if (auto* gc = Controller()) gc->isPlaying = false;
      ShowCompleteLevel(true);
    }
    co_await NextFrame{};
  }
}

// ---- Saving the gift countdown ----

void UIManager::SaveGiftTime() {
  PlayerPrefs::SetFloat(PlayerRecord::kTimeGift, timeGift);
  PlayerPrefs::Save();
}

// The argument is ignored, so the remainder is stored on both pausing and resuming.
void UIManager::OnApplicationPause(bool /*paused*/) { SaveGiftTime(); }
void UIManager::OnApplicationQuit() { SaveGiftTime(); }
