// The player record: every preference-store key the game uses, and the checked reads of values
// that index a table (a stored value outside its range is taken as the nearest sound value).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace PlayerRecord {

// Progress and economy.
inline constexpr const char* kLevel = "level";
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kGems = "gems";
inline constexpr const char* kWepon = "wepon";
inline constexpr const char* kWeponStatus = "wepon_status";  // + weapon index 0..49
inline constexpr const char* kFruitStatus = "fruit_status";  // + fruit kind 0..9
inline constexpr const char* kHighscore = "highscore";

// Recipe of the current level (+ stage 0..4; fruit: + stage + slot group 0..2).
inline constexpr const char* kTray = "tray";
inline constexpr const char* kSpeed = "speed";
inline constexpr const char* kTrajectory = "trajectory";
inline constexpr const char* kFruit = "fruit";
inline constexpr const char* kLife = "life";
inline constexpr const char* kTotalFruits = "total_fruits";

// Settings.
inline constexpr const char* kSound = "sound";
inline constexpr const char* kVibrate = "vibrate";
inline constexpr const char* kSmoothMenus = "smooth_menus";  // "on": still screens drawn every frame
inline constexpr const char* kRate = "rate";
inline constexpr const char* kLanguage = "language";             // a catalog's code; "" follows the system
inline constexpr const char* kReducedMotion = "reduced_motion";  // on: no trail, juice, flash or shake

// Missions (+ slot 0..2).
inline constexpr const char* kKindMission = "kind_mission";
inline constexpr const char* kContentMission = "content_mission";
inline constexpr const char* kProgressMission = "progress_mission";
inline constexpr const char* kStatusMission = "status_mission";
inline constexpr const char* kRewardMission = "reward_mission";

// Daily bonus.
inline constexpr const char* kStreak = "streak";
inline constexpr const char* kLastCheckin = "last_checkin";
inline constexpr const char* kFirstStreak = "first_streak";
inline constexpr const char* kStatusDailybonus = "status_dailybonus";
inline constexpr const char* kDailyReward = "daily_reward";  // + 5 or 7

// Timed gift.
inline constexpr const char* kTimeGift = "time_gift";
inline constexpr const char* kLandmark = "landmark";

// Advertising timing, cross promotion and bridge flags (ints; a flag is true only when it is 1).
inline constexpr const char* kOpenAdsOnAwake = "OpenAdsOnAwake";
inline constexpr const char* kTimeShowAdDefault = "TimeShowAdDefault";
inline constexpr const char* kTimeShowAdNext = "TimeShowAdNext";
inline constexpr const char* kTimeShowAdReplay = "TimeShowAdReplay";
inline constexpr const char* kRemoteAds = "RemoteAds";
inline constexpr const char* kEnableVideoOnStart = "EnableVideoOnStart";
inline constexpr const char* kEnableVideoOnEndgame = "EnableVideoOnEndgame";
inline constexpr const char* kEnableIconOnMenu = "EnableIconOnMenu";
inline constexpr const char* kEnableIconOnEndgame = "EnableIconOnEndgame";
inline constexpr const char* kEnableBannerOnSetting = "EnableBannerOnSetting";
inline constexpr const char* kEnableBannerOnEndGame = "EnableBannerOnEndGame";
inline constexpr const char* kIsFreeContinue = "IsFreeContinue";
inline constexpr const char* kIsRewardRateGame = "IsRewardRateGame";

// The texts the record uses for its yes/no and state values.
inline constexpr const char* kOn = "on";
inline constexpr const char* kOff = "off";
inline constexpr const char* kOwned = "owned";
inline constexpr const char* kNotOwned = "not_owned";
inline constexpr const char* kNotReceive = "not_receive";
inline constexpr const char* kReceived = "received";
inline constexpr const char* kRateNot = "not";
inline constexpr const char* kRateDone = "done";

// Table sizes the record's indices run over.
inline constexpr int kWeponCount = 50;
inline constexpr int kFruitKinds = 10;
inline constexpr int kStages = 5;
inline constexpr int kFruitGroups = 3;

// A numbered key: the base name followed by the decimal number ("life" + 3 -> "life3").
std::string Key(std::string_view base, int n);
// Two numbers appended one after the other ("fruit" + 2 + 1 -> "fruit21").
std::string Key(std::string_view base, int n, int m);

std::string WeponStatusKey(int wepon);       // "wepon_status17"
std::string FruitStatusKey(int kind);        // "fruit_status3"
std::string FruitKey(int stage, int group);  // "fruit41"

// "on" exactly; anything else is the "no" value.
bool IsOn(const std::string& value);
// A service-layer flag: true only when the int stored is exactly 1.
bool ReadFlag(const std::string& key);
void WriteFlag(const std::string& key, bool value);

// The selected weapon, 0..49. A stored value outside the range is taken as weapon 0 and logged
// once per run, so it never names a slot that does not exist.
int SelectedWepon();
// Checked reads of the level recipe of stage 0..4. A stored value outside its range (or a speed
// that is not a finite number) is taken as the nearest valid one and logged once per run; an
// absent key reads as 0, as the recipe's readers expect.
int StageTray(int stage, int trayKinds);          // 0..trayKinds-1
float StageSpeed(int stage);                      // kMinStageSpeed..kMaxStageSpeed degrees per frame
int StagePattern(int stage);                      // a row of kSpinPatterns
int StageFruit(int stage, int group, int owned);  // an index into the owned kinds, 0..owned-1
int StageLives(int stage);                        // 3..12
int TotalFruits();  // 1 or more; 0 (logged) for a stored total that is not positive

// The first key of the level's recipe (every stage's tray, speed, pattern, fruit and lives, and
// the fruit total) that the record lacks, holds as another type or (but for the fruit, read
// within the kinds owned) outside the range above; empty when the game could have written it.
std::string UnsoundRecipeKey(int trayKinds);

// The level reached, 1 or more: a record without one, or with one below 1, is at level 1.
int Level();
// a + b kept within the int range: a stored count stops at the top instead of wrapping.
int SaturatedSum(int a, int64_t b);

// Forgets which out-of-range values were already logged (a new run of the game scene).
void ResetRangeLog();

}  // namespace PlayerRecord
