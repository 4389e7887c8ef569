// Daily check-in: streak days within a seven-day cycle, the day cells and the reward inform.
#include "progression/daily_bonus_manager.h"

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_context.h"
#include "platform/core/time.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "progression/mission_manager.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"
#include "services/bridge/bridge_controller.h"

namespace {
// These two keys hold the weapon index offered on day 5 and day 7, with 0 meaning coins instead.
// ShowReward writes them and both claim methods read them back, so the weapon paid is the one the
// cell displayed.
constexpr const char* kDailyReward5 = "daily_reward5";
constexpr const char* kDailyReward7 = "daily_reward7";
constexpr int kCycleDays = 7;

// Both overloads ignore null, as the Child helpers do, so a chain such as Child(Child(today, 0),
// 0) does nothing when a cell is unassigned.
void SetActive(Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void SetActive(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
Transform* Child(GameObject* o, int index) { return o ? o->transform()->GetChild(index) : nullptr; }
Transform* Child(Transform* t, int index) { return t ? t->GetChild(index) : nullptr; }

// A stored date that does not read as "MM/dd/yyyy" starts a fresh cycle; say so once per run.
bool ReadDate(const char* key, Clock::Date& out) {
  struct Logged {
    bool once = false;
  };
  if (Clock::ParseDate(PlayerPrefs::GetString(key), out)) return true;
  if (bool& logged = RunContext::Get<Logged>().once; !logged) {
    logged = true;
    Log::Error(std::string("DailyBonusManager: \"") + key + "\" = \"" + PlayerPrefs::GetString(key) +
               "\" is not a MM/dd/yyyy date; starting a fresh check-in cycle");
  }
  return false;
}
}  // namespace

// Checkin has to run first: ShowDailyBonus decides what to show from the streak and claim status
// that it stores.
void DailyBonusManager::Start() {
  Checkin();
  if (auto* ui = GetComponent<UIManager>()) ui->ShowCat(0);
  ShowDailyBonus();
}

// Brings the stored streak up to today. A missing or unreadable record restarts the cycle at day
// 1, a second call on the same date changes nothing, and a new date either advances the streak by
// one or starts a new cycle.
void DailyBonusManager::Checkin() {
  if (!PlayerPrefs::HasKey(PlayerRecord::kStreak)) {
    ResetDailyBonus();
    return;
  }
  const int stored = PlayerPrefs::GetInt(PlayerRecord::kStreak);
  Clock::Date last;
  // The range is tested before the date, so an out-of-range streak never reaches ReadDate and only
  // its own message is logged.
  if (stored < 1 || stored > kCycleDays || !ReadDate(PlayerRecord::kLastCheckin, last)) {
    if (stored < 1 || stored > kCycleDays)
      Log::Error("DailyBonusManager: stored streak " + std::to_string(stored) +
                 " is outside 1-7; starting a fresh check-in cycle");
    ResetDailyBonus();
    return;
  }
  const Clock::Date today = Clock::Today();
  const int days = Clock::DaysBetween(last, today);
  if (days == 0) return;
  auto* ui = GetComponent<UIManager>();
  // The gift countdown restarts on a date change in either direction, whereas new missions and the
  // streak need the calendar to have moved forward.
  if (ui) ui->ResetCountDownGift(true);
  if (days < 0) return;  // the clock went back: keep the streak until the calendar catches up
  if (auto* missions = GetComponent<MissionManager>()) missions->CreateMissions();
  Clock::Date first;
  if (!ReadDate(PlayerRecord::kFirstStreak, first)) {
    ResetDailyBonus();
    return;
  }
  // The span counts calendar days since day 1 of the cycle, so day 7 falls on span 6 and span 7
  // starts over. Missed days do not break the streak but use up the window: with a first date of
  // the 1st, a stored streak of 3 and today the 6th, the span is 5 and the streak becomes 4; on
  // the 8th it would restart at 1.
  const int span = Clock::DaysBetween(first, today);
  // A seventh day already counted means the cycle is over, whatever the first date says.
  if (span < kCycleDays && stored < kCycleDays) {
    // The streak, check-in date and claim status move together: the new date stops a second
    // advance today, and the status reopens the claim for the new day.
    PlayerPrefs::SetInt(PlayerRecord::kStreak, stored + 1);
    PlayerPrefs::SetString(PlayerRecord::kLastCheckin, Clock::FormatDate(today));
    PlayerPrefs::SetString(PlayerRecord::kStatusDailybonus, PlayerRecord::kNotReceive);
    PlayerPrefs::Save();
    return;
  }
  ResetDailyBonus();
}

// Makes today day 1 by setting both dates to it, with the reward unclaimed. The offered weapons
// are left alone here; ResetDailyRewards clears them when the panel next shows day 1.
void DailyBonusManager::ResetDailyBonus() {
  if (auto* ui = GetComponent<UIManager>()) ui->ResetCountDownGift(true);
  const std::string today = Clock::FormatDate(Clock::Today());
  PlayerPrefs::SetInt(PlayerRecord::kStreak, 1);
  PlayerPrefs::SetString(PlayerRecord::kLastCheckin, today);
  PlayerPrefs::SetString(PlayerRecord::kFirstStreak, today);
  PlayerPrefs::SetString(PlayerRecord::kStatusDailybonus, PlayerRecord::kNotReceive);
  PlayerPrefs::Save();
}

// Refreshes the member `streak` as well as returning it. The result is within 1-7, which is what
// lets callers index dailyRewards and rewardValues with streak - 1 unchecked.
int DailyBonusManager::ReadStreak() {
  int stored = PlayerPrefs::GetInt(PlayerRecord::kStreak);
  if (stored < 1 || stored > kCycleDays) {
    // Only a record edited while the scene runs gets here; Checkin mends it at scene start.
    Log::Error("DailyBonusManager: stored streak " + std::to_string(stored) +
               " is outside 1-7; starting a fresh check-in cycle");
    ResetDailyBonus();
    stored = 1;
  }
  streak = stored;
  return streak;
}

// An index outside the weapon table becomes 0, the value callers already treat as "pay coins", so
// a bad record can neither build a key for an unknown weapon nor reach the sprite list.
int DailyBonusManager::ReadOfferedWepon(const char* key) {
  const int w = PlayerPrefs::GetInt(key);
  if (w < 0 || w >= PlayerRecord::kWeponCount) {
    Log::Error(std::string("DailyBonusManager: \"") + key + "\" = " + std::to_string(w) +
               " is not a weapon; offering coins instead");
    return 0;
  }
  return w;
}

Sprite DailyBonusManager::WeponSprite(int wepon) const {
  auto* ui = GetComponent<UIManager>();
  if (!ui || wepon < 0 || wepon >= static_cast<int>(ui->weponSprites.size())) return nullptr;
  return ui->weponSprites[wepon];
}

// An already claimed day goes straight on to the start menu. Otherwise the reward faces are drawn
// first, then the claimed marks for past days and the marker for today.
void DailyBonusManager::ShowDailyBonus() {
  SetActive(tempFloor, true);
  SetActive(dailyBonus, true);
  if (PlayerPrefs::GetString(PlayerRecord::kStatusDailybonus) == PlayerRecord::kReceived) {
    if (auto* ui = GetComponent<UIManager>()) ui->ShowStartMenu();
    HideDailyBonus();
    return;
  }
  ShowReward();
  // Day 1 follows a finished cycle, so the claimed marks and offers of the previous one are wiped.
  // Doing this after ShowReward is harmless, because before day 5 it reads neither offer.
  if (ReadStreak() == 1) ResetDailyRewards();
  // Cells are zero-based and today's is streak - 1, so the past ones end at streak - 2. On day 5
  // cells 0 to 3 get the claimed mark and cell 4 the today marker; on day 1 the loop does not run.
  for (int cell = 0; cell <= streak - 2; ++cell) {
    SetActive(Child(dailyRewards[cell], 2), true);
    SetActive(Child(dailyRewards[cell], 3), false);
  }
  GameObject* today = dailyRewards[streak - 1];
  SetActive(Child(Child(today, 0), 0), true);
  SetActive(Child(today, 4), true);
}

void DailyBonusManager::ShowWeponFace(int cell, const Sprite& sprite) {
  Transform* face = Child(dailyRewards[cell], 0);
  SetActive(Child(face, 1), false);
  Transform* weponFace = Child(face, 2);
  SetActive(weponFace, true);
  if (Transform* icon = Child(weponFace, 0))
    if (auto* image = icon->gameObject()->GetComponent<Image>()) image->sprite = sprite;
}

void DailyBonusManager::ShowCoinFace(int cell) {
  Transform* face = Child(dailyRewards[cell], 0);
  SetActive(Child(face, 1), true);
  SetActive(Child(face, 2), false);
}

// Draws the two cells that can hold a weapon. Each keeps the placeholder until its day arrives,
// then shows the offered weapon, or the coin face when the offer is 0.
void DailyBonusManager::ShowReward() {
  ReadStreak();
  if (streak == 5 || streak == 7) {
    // The offer is drawn and saved only on its own day. On day 6 or 7 the day-5 cell therefore
    // still shows the weapon drawn on day 5.
    PlayerPrefs::SetInt(streak == 5 ? kDailyReward5 : kDailyReward7, RandomWeponReward());
    PlayerPrefs::Save();
  }
  if (streak < 5) {
    ShowWeponFace(4, weponHidden);
  } else if (const int w5 = ReadOfferedWepon(kDailyReward5); w5 != 0) {
    ShowWeponFace(4, WeponSprite(w5));
  } else {
    ShowCoinFace(4);
  }
  if (streak < 7) {
    ShowWeponFace(6, weponHidden);
  } else if (const int w7 = ReadOfferedWepon(kDailyReward7); w7 != 0) {
    ShowWeponFace(6, WeponSprite(w7));
  } else {
    ShowCoinFace(6);
  }
}

// Collects the indices whose status is exactly kNotOwned and picks one. The early return for an
// empty list also keeps the index below from reaching into an empty vector.
int DailyBonusManager::RandomWeponReward() {
  std::vector<int> unowned;
  for (int i = 0; i < PlayerRecord::kWeponCount; ++i)
    if (PlayerPrefs::GetString(PlayerRecord::WeponStatusKey(i)) == PlayerRecord::kNotOwned)
      unowned.push_back(i);
  if (unowned.empty()) return 0;
  return unowned[Random::RangeInt(0, static_cast<int>(unowned.size()) - 1)];
}

void DailyBonusManager::ResetDailyRewards() {
  for (GameObject* cell : dailyRewards) {
    SetActive(Child(cell, 3), true);
    SetActive(Child(cell, 2), false);
  }
  PlayerPrefs::SetInt(kDailyReward5, 0);
  PlayerPrefs::SetInt(kDailyReward7, 0);
  PlayerPrefs::Save();
}

bool DailyBonusManager::TodayPaid(const char* claim) const {
  if (PlayerPrefs::GetString(PlayerRecord::kStatusDailybonus) != PlayerRecord::kReceived) return false;
  // A video that reports after the plain claim (say, once the connection is back) finds the day paid.
  Log::Info(std::string("DailyBonusManager: today's reward is already received; the ") + claim +
            " pays nothing");
  return true;
}

void DailyBonusManager::ClaimDailyBonus() {
  if (TodayPaid("claim")) return;
  ReadStreak();
  auto* gc = GetComponent<GameController>();
  int w = 0;
  int coins = 0;
  if (streak == 5 && (w = ReadOfferedWepon(kDailyReward5)) != 0) {
    PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(w), PlayerRecord::kOwned);
  } else if (streak == 7 && (w = ReadOfferedWepon(kDailyReward7)) != 0) {
    PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(w), PlayerRecord::kOwned);
    coins = 1000;
    if (gc) gc->ReceiveCoin(coins, 0);
  } else {
    w = 0;
    coins = rewardValues[streak - 1];
    if (gc) gc->ReceiveCoin(coins, 0);
  }
  ShowInform(w, 0, coins);
  FinishClaim();
}

void DailyBonusManager::WatchVideoGetDouble() {
  if (!BridgeController::instance) return;
  // The video ends later, so the callback carries a weak token and does nothing if this component
  // has gone by then.
  std::weak_ptr<bool> alive = Token();
  BridgeController::instance->ShowRewardedAd(MakeEvent([this, alive] {
                                               if (!alive.expired()) ClaimDoubleReward();
                                             }),
                                             nullptr);
}

void DailyBonusManager::ClaimDoubleReward() {
  if (TodayPaid("doubled claim")) return;
  ReadStreak();
  auto* gc = GetComponent<GameController>();
  int w = 0;
  int w2 = 0;
  int coins = 0;
  if ((streak == 5 || streak == 7) &&
      (w = ReadOfferedWepon(streak == 5 ? kDailyReward5 : kDailyReward7)) != 0) {
    PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(w), PlayerRecord::kOwned);
    PlayerPrefs::Save();
    w2 = RandomWeponReward();
    PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(w2), PlayerRecord::kOwned);
    PlayerPrefs::Save();
    if (streak == 5)
      coins = w2 == 0 ? 500 : 0;
    else
      coins = w2 == 0 ? 3500 : 2000;
    if (coins > 0 && gc) gc->ReceiveCoin(coins, 0);
  } else {
    w = 0;
    coins = 2 * rewardValues[streak - 1];
    if (gc) gc->ReceiveCoin(coins, 0);
  }
  ShowInform(w, w2, coins);
  FinishClaim();
}

// Both claims end here. It relies on the caller having refreshed `streak`, and the saved status is
// what makes the next ShowDailyBonus skip the panel.
void DailyBonusManager::FinishClaim() {
  PlayerPrefs::SetString(PlayerRecord::kStatusDailybonus, PlayerRecord::kReceived);
  PlayerPrefs::Save();
  GameObject* today = dailyRewards[streak - 1];
  SetActive(Child(today, 2), true);
  SetActive(Child(today, 3), false);
  SetActive(Child(today, 4), false);
  SetActive(buttonClaim, false);
  SetActive(buttonClaimed, true);
  if (buttonWatchAds) {
    if (auto* button = buttonWatchAds->gameObject()->GetComponentInChildren<Button>(true))
      button->interactable = false;
    if (auto* pulse = buttonWatchAds->gameObject()->GetComponentInChildren<UIAnimation>(true))
      pulse->KillScaleSize();
  }
  watchAdsLoop.Kill();
}

// Lays out the inform for one of four mixes: coins only, one weapon with or without coins, two
// weapons, or two weapons with coins. A weapon index of 0 means that slot is empty and its icon is
// hidden.
void DailyBonusManager::ShowInform(int wepon1, int wepon2, int coins) {
  if (effect) Tweens::Scale(effect->transform(), 1.0f, 0.15f);
  if (auto* ui = GetComponent<UIManager>()) ui->ShowCat(4);

  auto place = [](RectTransform* r, float x) {
    if (r) r->anchoredPosition.x = x;
  };
  auto icon = [this](Image* image, int wepon) {
    if (!image) return;
    image->gameObject()->SetActive(wepon != 0);
    if (wepon != 0) image->sprite = WeponSprite(wepon);
  };
  auto amount = [&](bool shown) {
    if (!coinAmountClaimed) return;
    coinAmountClaimed->gameObject()->SetActive(shown);
    if (shown) coinAmountClaimed->text = std::to_string(coins);
  };
  if (wepon1 == 0 && wepon2 == 0) {
    icon(weponIconClaimed1, 0);
    icon(weponIconClaimed2, 0);
    place(coinClaimed, 0);
    amount(true);
  } else if (wepon2 == 0) {
    icon(weponIconClaimed2, 0);
    icon(weponIconClaimed1, wepon1);
    // A lone weapon sits in the centre at 0; with coins beside it, it moves to -70 to leave room
    // for them at 60.
    place(weponClaimed1, coins == 0 ? 0.0f : -70.0f);
    place(coinClaimed, 60);
    amount(coins != 0);
  } else if (coins == 0) {
    icon(weponIconClaimed1, wepon1);
    icon(weponIconClaimed2, wepon2);
    place(weponClaimed1, -45);
    place(weponClaimed2, 75);
    amount(false);
  } else {
    icon(weponIconClaimed1, wepon1);
    icon(weponIconClaimed2, wepon2);
    place(weponClaimed1, -154);
    place(weponClaimed2, -24);
    place(coinClaimed, 110);
    amount(true);
  }
  if (coinClaimed) coinClaimed->gameObject()->SetActive(true);

  if (inform) {
    inform->gameObject()->SetActive(true);
    Tweens::Scale(inform, 1.0f, 0.2f);
  }
  // The handle is kept so that CloseInform can cancel the wait when the player closes the inform
  // early.
  hideInform_ = StartCoroutine(HideInform());
}

Routine DailyBonusManager::HideInform() {
  co_await WaitForSecondsRealtime{2.0f};
  // Cleared before the call so that CloseInform does not try to stop the very routine it is
  // running in.
  hideInform_ = {};
  CloseInform();
}

// Reached from the timed wait or directly. Stopping a pending wait first keeps it from closing the
// inform and opening the start menu a second time.
void DailyBonusManager::CloseInform() {
  if (hideInform_.IsRunning()) StopCoroutine(hideInform_);
  hideInform_ = {};
  if (inform) {
    Tweens::Scale(inform, 0.0f, 0.2f);
    inform->gameObject()->SetActive(false);
  }
  HideDailyBonus();
  if (effect) {
    // The 0.15 s growth from ShowInform may still be running and would overwrite the zero scale
    // set next.
    Tweens::KillAll(effect);
    effect->transform()->SetLocalScale({0.0f, 0.0f});
  }
  if (auto* ui = GetComponent<UIManager>()) ui->ShowStartMenu();
}

void DailyBonusManager::HideDailyBonus() {
  SetActive(dailyBonus, false);
  SetActive(tempFloor, false);
}
