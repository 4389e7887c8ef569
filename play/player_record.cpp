// Key names of the player record and the checked reads of stored indices.
#include "play/player_record.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/store/preference_store.h"
#include "play/spin_patterns.h"

namespace PlayerRecord {
namespace {
// The keys whose stored value was reported out of range in this run.
struct LoggedKeysState {
  std::set<std::string> keys;
};
std::set<std::string>& LoggedKeys() { return RunContext::Get<LoggedKeysState>().keys; }
// Ranges of the recipe values (the recipe writer keeps within them).
constexpr float kMinSpeed = kMinStageSpeed;
constexpr float kMaxSpeed = kMaxStageSpeed;
constexpr int kMinLives = 3;
constexpr int kMaxLives = 12;

void LogOnce(const std::string& key, const std::string& stored, const std::string& range,
             const std::string& used) {
  if (LoggedKeys().insert(key).second)
    Log::Error("Stored \"" + key + "\" is " + stored + ", outside " + range + "; using " + used +
               " (the level's recipe is rewritten when the level is completed)");
}

// A stored int kept within lo..hi.
int CheckedInt(const std::string& key, int lo, int hi) {
  if (!PlayerPrefs::HasKey(key)) return 0;
  const int stored = PlayerPrefs::GetInt(key, 0);
  const int used = std::clamp(stored, lo, hi);
  if (used != stored)
    LogOnce(key, std::to_string(stored), std::to_string(lo) + "-" + std::to_string(hi), std::to_string(used));
  return used;
}
}  // namespace

std::string Key(std::string_view base, int n) { return std::string(base) + std::to_string(n); }
std::string Key(std::string_view base, int n, int m) {
  return std::string(base) + std::to_string(n) + std::to_string(m);
}
std::string WeponStatusKey(int wepon) { return Key(kWeponStatus, wepon); }
std::string FruitStatusKey(int kind) { return Key(kFruitStatus, kind); }
std::string FruitKey(int stage, int group) { return Key(kFruit, stage, group); }

bool IsOn(const std::string& value) { return value == kOn; }
bool ReadFlag(const std::string& key) { return PlayerPrefs::GetInt(key, 0) == 1; }
void WriteFlag(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

int SelectedWepon() {
  int stored = PlayerPrefs::GetInt(kWepon, 0);
  if (stored >= 0 && stored < kWeponCount) return stored;
  if (LoggedKeys().insert(kWepon).second)
    Log::Error("Stored \"wepon\" is " + std::to_string(stored) +
               ", outside 0-49; using weapon 0 (select a weapon in the shop to fix the record)");
  return 0;
}

int StageTray(int stage, int trayKinds) {
  return CheckedInt(Key(kTray, stage), 0, std::max(trayKinds, 1) - 1);
}

float StageSpeed(int stage) {
  const std::string key = Key(kSpeed, stage);
  if (!PlayerPrefs::HasKey(key)) return 0.0f;
  const float stored = PlayerPrefs::GetFloat(key, 0.0f);
  // NaN has no nearest value: it reads as the slowest speed.
  const float used = std::isnan(stored) ? kMinSpeed : std::clamp(stored, kMinSpeed, kMaxSpeed);
  if (used != stored) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(stored));
    LogOnce(key, text, std::to_string(kMinStageSpeed) + "-" + std::to_string(kMaxStageSpeed),
            std::to_string(static_cast<int>(used)));
  }
  return used;
}

int StagePattern(int stage) { return CheckedInt(Key(kTrajectory, stage), 0, kPatternCount - 1); }

int StageFruit(int stage, int group, int owned) {
  return CheckedInt(FruitKey(stage, group), 0, std::max(owned, 1) - 1);
}

int StageLives(int stage) { return CheckedInt(Key(kLife, stage), kMinLives, kMaxLives); }

int TotalFruits() {
  const int stored = PlayerPrefs::GetInt(kTotalFruits, 0);
  if (stored > 0 || !PlayerPrefs::HasKey(kTotalFruits)) return stored;
  // No total is better than a made-up one: the progress bar stays empty rather than full.
  LogOnce(kTotalFruits, std::to_string(stored), "1 or more", "no total (the progress bar stays empty)");
  return 0;
}

std::string UnsoundRecipeKey(int trayKinds) {
  auto intIn = [](const std::string& key, int lo, int hi) {
    const int v = PlayerPrefs::GetInt(key, lo - 1);  // absent or of another type: below the range
    return PlayerPrefs::HasKey(key) && v >= lo && v <= hi;
  };
  // Two different defaults agree only when an int is stored.
  auto isInt = [](const std::string& key) {
    return PlayerPrefs::GetInt(key, 0) == PlayerPrefs::GetInt(key, 1);
  };
  for (int stage = 0; stage < kStages; ++stage) {
    if (std::string key = Key(kTray, stage); !intIn(key, 0, std::max(trayKinds, 1) - 1)) return key;
    const float speed = PlayerPrefs::GetFloat(Key(kSpeed, stage), 0.0f);
    if (!(speed >= kMinSpeed && speed <= kMaxSpeed)) return Key(kSpeed, stage);  // NaN fails both
    if (std::string key = Key(kTrajectory, stage); !intIn(key, 0, kPatternCount - 1)) return key;
    if (std::string key = Key(kLife, stage); !intIn(key, kMinLives, kMaxLives)) return key;
    // The owned kinds may change after the draw; any stored index is read within them.
    for (int group = 0; group < kFruitGroups; ++group)
      if (std::string key = FruitKey(stage, group); !isInt(key)) return key;
  }
  return intIn(kTotalFruits, 1, INT32_MAX) ? "" : kTotalFruits;
}

int Level() { return std::max(1, PlayerPrefs::GetInt(kLevel, 1)); }

int SaturatedSum(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

void ResetRangeLog() { LoggedKeys().clear(); }

}  // namespace PlayerRecord
