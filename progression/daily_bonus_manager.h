// The seven-day check-in calendar: the daily check-in, the day cells, the plain and doubled claims.
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"

class GameObject;
class Transform;
class RectTransform;
class Image;
class Text;

class DailyBonusManager : public ComponentOf<DailyBonusManager> {
 public:
  static constexpr int kDays = 7;
  // Coins of streak days 1 to 7.
  int rewardValues[kDays] = {50, 100, 150, 300, 500, 750, 2500};
  // A copy of the stored "streak", refreshed by each operation that reads it.
  int streak = 0;

  // Scene references (set by the scene; valid for the scene's lifetime).
  GameObject* dailyBonus = nullptr;
  GameObject* tempFloor = nullptr;
  // Day cells, index 0 = day 1. Children: 0 reward face (0 highlight, 1 coin face, 2 weapon face
  // whose child 0 is the weapon image), 2 claimed mark, 3 unclaimed face, 4 today marker.
  std::array<GameObject*, kDays> dailyRewards{};
  Transform* buttonClaim = nullptr;
  Transform* buttonClaimed = nullptr;
  Transform* buttonWatchAds = nullptr;
  Tween watchAdsLoop;  // the looping attention motion of buttonWatchAds, started by the scene
  Transform* inform = nullptr;
  GameObject* effect = nullptr;
  RectTransform* weponClaimed1 = nullptr;
  RectTransform* weponClaimed2 = nullptr;
  RectTransform* coinClaimed = nullptr;
  Image* weponIconClaimed1 = nullptr;
  Image* weponIconClaimed2 = nullptr;
  Text* coinAmountClaimed = nullptr;
  Sprite weponHidden;  // placeholder of the day-5 and day-7 cells before their day

  // Check-in, mascot pose 0, then the panel.
  void Start() override;
  // Shows the panel, or the start menu when today is already claimed.
  void ShowDailyBonus();
  void HideDailyBonus();
  // Pays today's reward; nothing once today is "received".
  void ClaimDailyBonus();
  // Asks for a rewarded video whose reward is ClaimDoubleReward.
  void WatchVideoGetDouble();
  // Pays today's doubled reward; nothing once today is "received" (a day pays once).
  void ClaimDoubleReward();

  // Steps of the above, public so tests can reach them.
  void Checkin();
  void ResetDailyBonus();
  void ShowReward();
  void ResetDailyRewards();
  // A random weapon index the player does not own, or 0 when every weapon is owned.
  int RandomWeponReward();
  void ShowInform(int wepon1, int wepon2, int coins);
  Routine HideInform();
  // Closes the reward inform now and opens the start menu, as its wait does when it ends (Escape).
  void CloseInform();

 private:
  int ReadStreak();
  // Whether today's reward is received already (logged, naming the claim that found it so).
  bool TodayPaid(const char* claim) const;
  int ReadOfferedWepon(const char* key);
  void FinishClaim();
  RoutineHandle hideInform_;
  void ShowWeponFace(int cell, const Sprite& sprite);
  void ShowCoinFace(int cell);
  Sprite WeponSprite(int wepon) const;
};
