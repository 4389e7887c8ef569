// The preference store: typed int / float / string values by case-sensitive key, saved as one
// file. A save writes a temporary file of its own and renames it over the old one, so a crash
// leaves the old or the new content. An unreadable, oversized or linked file is set aside
// (renamed, never deleted, never followed) and logged.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

class PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // Opens the store file at `path` (absent: empty store). Reads it now. An empty path keeps the
  // values in memory only (Save succeeds without writing).
  explicit PreferenceStore(std::string path);
  // Reads of a missing key, or of a key holding another type, return the default.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int32_t v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Makes the writes durable. False (logged once per reason) when the file cannot be written; the
  // values stay in memory and the next Save tries again.
  bool Save();
  // Why the last save failed, or "" when it succeeded (or none was tried).
  const std::string& LastSaveError() const { return lastError_; }
  // A file larger than this is set aside unread: the game writes a few kilobytes.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  const std::map<std::string, Value>& Values() const { return values_; }
  const std::string& Path() const { return path_; }
  // The path a bad file was moved to when it was set aside, or "".
  const std::string& SetAsidePath() const { return setAside_; }
  // Why an existing file could not be opened or read (permissions, I/O), or "". Such a file is
  // left in place and never saved over: its content may be whole.
  const std::string& ReadError() const { return readError_; }
  // The file's content for the current values (what Save writes).
  std::string Serialize() const;

 private:
  std::string path_;
  std::string setAside_;
  std::string lastError_;
  std::string readError_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;  // writes since the last successful save
  void Load();
};

// The store the game uses (one per run), as static calls.
class PlayerPrefs {
 public:
  // Makes `store` the one the static calls reach (not owned; nullptr: an in-memory fallback).
  static void Use(PreferenceStore* store);
  // The store in use (never nullptr).
  static PreferenceStore* Current();
  static int32_t GetInt(const std::string& key, int32_t def = 0);
  static float GetFloat(const std::string& key, float def = 0.0f);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int32_t v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Saves; a failure is told to the player once (SaveNotice) and retried at the next save.
  static void Save();
};
