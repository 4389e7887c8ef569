// Key names of the player record and the checked reads of stored indices.
#include "play/player_record.h"

#include <set>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace PlayerRecord {
namespace {
std::set<std::string>& LoggedKeys() {
  static std::set<std::string> keys;
  return keys;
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

void ResetRangeLog() { LoggedKeys().clear(); }

}  // namespace PlayerRecord
