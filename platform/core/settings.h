// Build settings: addresses, ids and demo-network tuning, from assets/build_settings.json and an
// optional --settings file whose keys override the defaults (absent keys keep them).
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class Settings {
 public:
  // A settings file larger than this is refused unread.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // Loads the defaults and then the override file (may be ""). False with `error` on a bad file.
  static bool Load(const std::string& defaultsPath, const std::string& overridePath, std::string& error);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static double GetNumber(const std::string& key, double def = 0.0);
  static std::vector<std::string> GetStrings(const std::string& key);
  // Replaces one value (tests, automation); include <nlohmann/json.hpp> to call it.
  static void Set(const std::string& key, nlohmann::json value);
  static const nlohmann::json& All();
  // Counts the changes of this run's settings (Load, Set): a value read every frame can be kept
  // until it moves.
  static unsigned long Revision();
};
