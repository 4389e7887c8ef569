// The preference store: typed int / float / string values by case-sensitive key, saved as one
// file. A save writes a temporary file of its own and renames it over the old one, so a crash
// leaves the old or the new content. An unreadable, oversized or linked file is set aside
// (renamed, never deleted, never followed) and logged.
//
// With a writer (StartWriter, the desktop game), SaveSoon hands the record to a thread of its own
// that writes, syncs and renames it: no frame waits for the disk. The writer keeps only the
// latest record: records handed over while one is being written are written once, as the last.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

class PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // Opens the store file at `path` (absent: empty store). Reads it now. An empty path keeps the
  // values in memory only (Save succeeds without writing).
  explicit PreferenceStore(std::string path);
  // Writes what was handed to the writer, then stops it.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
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
  // Makes the writes durable before it returns (with a writer: hands them over and waits). False
  // (logged once per reason) when the file cannot be written; the values stay in memory and the
  // next save tries again.
  bool Save();
  // Saves on a thread of its own from now on. The browser build has no threads: it saves at once.
  void StartWriter();
  bool HasWriter() const { return writer_.joinable(); }
  // With a writer: hands the current values over and returns at once. Without: Save().
  void SaveSoon();
  // Blocks until every record handed to the writer is written (or failed).
  void WaitForWriter();
  // The outcome of the latest save the writer finished since the last call; false when none.
  bool TakeFinished(bool& saved, std::string& error);
  // Records handed to the writer so far (a benchmark tells the frames that saved by it).
  uint64_t SavesHanded() const;
  // Runs on the writer thread before each write (tests hold the writer with it).
  std::function<void()> beforeWrite;
  // Why the last save failed, or "" when it succeeded (or none was tried).
  std::string LastSaveError() const;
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
  static std::string Serialize(const std::map<std::string, Value>& values);

 private:
  std::string path_;
  std::string setAside_;
  std::string lastError_;
  std::string readError_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;  // writes since the last successful save
  void Load();
  // Changes to the values, counted; the writer's snapshot notes the count it holds.
  uint64_t changes_ = 0;
  uint64_t savedChanges_ = 0;  // the count the file holds (guarded by state_)
  // Logs a save's outcome and keeps it for LastSaveError and TakeFinished (state_ held).
  void Finished(bool ok, const std::string& error, uint64_t changes);
  bool WriteNow(std::string& error, uint64_t& changes);
  void WriterLoop();
  mutable std::mutex values_mutex_;  // the main thread changing values_, the writer reading them
  mutable std::mutex state_;         // everything below, and lastError_ and savedChanges_
  std::condition_variable wake_, written_cv_;
  uint64_t handed_ = 0, written_ = 0;  // records handed over, and the last one finished
  bool stopping_ = false;
  bool finishedNew_ = false, finishedOk_ = true;
  std::string finishedError_;
  std::thread writer_;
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
  // Saves (on the store's writer when it has one); a failure is told to the player once
  // (SaveNotice) and retried at the next save.
  static void Save();
  // Tells the player about the saves the writer finished since the last call (once a frame).
  static void ReportFinishedSaves();
};
