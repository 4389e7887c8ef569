// The preference store's file: one JSON object whose entries carry their type
// ({"level": {"i": 1}, "speed0": {"f": 7.0}, "sound": {"s": "on"}}), written atomically.
#include "platform/store/preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif
#include "platform/core/log.h"
#include "platform/net/json_record.h"
#include "platform/store/safe_file.h"

namespace {

using nlohmann::json;

// Keeps typed preferences in memory and mirrors them to one JSON file. The constructor loads the
// file; setters and deletions change only `values_` and raise `dirty_`, and nothing reaches the
// disk until Save serialises the whole map and replaces the file. Loading checks each entry by
// itself, so one damaged entry does not cost the others, and a file with any problem is renamed
// aside, not used as it is. A store with an empty path skips both loading and saving.
std::string ErrnoText() { return std::strerror(errno); }

// lstat looks at the link itself, so a dangling symbolic link counts as existing: Load then
// refuses it with a reason instead of taking it for a first run.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

using SafeFile::FolderOf;

// JSON has no spelling for infinities and NaN, so those floats are stored as words.
json EncodeFloat(float v) {
  // Left as numbers, these would be dumped as null, which DecodeFloat refuses, and the entry would
  // be lost at the next load.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return static_cast<double>(v);  // float -> double is exact, and the double prints round-trip
}

bool DecodeFloat(const json& j, float& out) {
  if (j.is_number()) {
    double d = j.get<double>();
    // Converting a double beyond the float range is undefined behaviour, so 1e39 is refused, as
    // FLT_MAX is about 3.4e38.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

bool DecodeInt(const json& j, int32_t& out) {
  if (j.is_number_integer()) {
    // is_number_integer covers unsigned too; read both through the widest signed view
    if (j.is_number_unsigned()) {
      // The parser stores non-negative integers as unsigned. 2147483647 passes, 2147483648 is
      // refused rather than wrapped to a negative number. A value written as 7.0 is a float to the
      // parser and never gets here.
      auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
      out = static_cast<int32_t>(u);
      return true;
    }
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

// One stored entry: an object with exactly one of "i", "f", "s".
bool DecodeEntry(const json& entry, PreferenceStore::Value& out) {
  // {"i": 1, "s": "on"} is refused because its type would be ambiguous. `out` is written only on
  // success.
  if (!entry.is_object() || entry.size() != 1) return false;
  auto first = entry.begin();
  const std::string& tag = first.key();
  const json& value = first.value();
  if (tag == "i") {
    int32_t i = 0;
    if (!DecodeInt(value, i)) return false;
    out = i;
    return true;
  }
  if (tag == "f") {
    float f = 0;
    if (!DecodeFloat(value, f)) return false;
    out = f;
    return true;
  }
  if (tag == "s" && value.is_string()) {
    out = value.get<std::string>();
    return true;
  }
  return false;
}

// Local time, 15 characters plus the terminator for a four-digit year. Two calls within one second
// give the same text, which is why Load also tries numbered names.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Reads the whole file (at most `limit` bytes; a larger one is refused) without following a
// symbolic link. Empty `problem` on success. A file the game may not open or read (permissions,
// a failing disk) says nothing of its content: that reason goes into `denied` instead.
void ReadBounded(const std::string& path, size_t limit, std::string& text, std::string& problem,
                 std::string& denied) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP)
      problem = "it is a symbolic link, which the game does not follow";
    else
      denied = ErrnoText();
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    problem = "it holds " + std::to_string(st.st_size) + " bytes, far more than the game ever writes (" +
              std::to_string(limit) + " at most)";
  } else {
    char buf[65536];
    while (problem.empty() && denied.empty()) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) denied = ErrnoText();
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > limit) problem = "it grew past " + std::to_string(limit) + " bytes while it was read";
    }
  }
  ::close(fd);
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { Load(); }

PreferenceStore::~PreferenceStore() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(state_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void PreferenceStore::Load() {
  values_.clear();
  if (path_.empty()) return;
  SafeFile::RemoveStaleTemporaries(path_);  // left by runs that were killed mid-save
  if (!FileExists(path_)) return;

  std::string problem, text;
  json doc;
  ReadBounded(path_, kMaxFileBytes, text, problem, readError_);
  if (!readError_.empty()) {
    // The record may be whole: it stays where it is, and nothing is saved over it.
    Log::Error("prefs: cannot read the saved game " + path_ + " (" + readError_ +
               "); it is left as it is; check its permissions and the disk");
    return;
  }
  if (problem.empty()) {
    if (std::string why; !JsonRecord::Parse(text, doc, why))
      problem = "it is not valid JSON (" + why + ")";
    else if (!doc.is_object())
      problem = "it does not hold a JSON object";
  }

  int dropped = 0;
  if (problem.empty()) {
    for (const auto& [key, entry] : doc.items()) {
      Value v;
      if (DecodeEntry(entry, v)) {
        values_.emplace(key, std::move(v));
      } else {
        ++dropped;
        Log::Error("prefs: entry \"" + key + "\" in " + path_ +
                   " has no valid type and value; it is ignored");
      }
    }
    if (dropped > 0) problem = std::to_string(dropped) + " of its entries are damaged";
  }
  if (problem.empty()) return;

  // Keep the bad file for inspection; never delete what the player had.
  std::string aside = path_ + ".bad-" + Timestamp();
  for (int n = 2; FileExists(aside); ++n) aside = path_ + ".bad-" + Timestamp() + "-" + std::to_string(n);
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    setAside_ = aside;
    Log::Error("prefs: " + path_ + " was set aside as " + aside + " because " + problem +
               (dropped > 0 ? "; its readable entries are kept" : "; the game starts fresh"));
#ifdef __EMSCRIPTEN__
    Browser::PersistFiles();  // the page's files live in memory until copied to IndexedDB
#endif
  } else {
    Log::Error("prefs: " + path_ + " is unusable (" + problem + ") and could not be set aside (" +
               ErrnoText() + "); check the permissions of " + FolderOf(path_));
  }
  dirty_ = true;
  if (dropped > 0) Save();  // the readable entries go back into a clean file at once
}

// There is no conversion between types: a key stored by SetFloat gives `def` here, just like a
// missing key. GetFloat and GetString work the same way.
int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void PreferenceStore::SetInt(const std::string& key, int32_t v) {
  std::lock_guard<std::mutex> lock(values_mutex_);
  values_[key] = v;
  dirty_ = true;
  ++changes_;
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
  std::lock_guard<std::mutex> lock(values_mutex_);
  values_[key] = v;
  dirty_ = true;
  ++changes_;
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
  std::lock_guard<std::mutex> lock(values_mutex_);
  values_[key] = v;
  dirty_ = true;
  ++changes_;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(values_mutex_);
  if (values_.erase(key) != 0) {
    dirty_ = true;
    ++changes_;
  }
}

void PreferenceStore::DeleteAll() {
  std::lock_guard<std::mutex> lock(values_mutex_);
  values_.clear();
  dirty_ = true;
  ++changes_;
}

std::string PreferenceStore::Serialize() const { return Serialize(values_); }

std::string PreferenceStore::Serialize(const std::map<std::string, Value>& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value))
      doc[key] = {{"i", *i}};
    else if (const auto* f = std::get_if<float>(&value))
      doc[key] = {{"f", EncodeFloat(*f)}};
    else
      doc[key] = {{"s", std::get<std::string>(value)}};
  }
  // Text that is not UTF-8 is written with replacement characters rather than failing the save.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string PreferenceStore::LastSaveError() const {
  std::lock_guard<std::mutex> lock(state_);
  return lastError_;
}

// Copies the values under their lock (the writer runs beside the frames that change them) and
// serialises the copy outside it, so a frame's write waits for a copy at most, never for the
// encoding (some 75 us for a full record); then writes, syncs and renames.
bool PreferenceStore::WriteNow(std::string& error, uint64_t& changes) {
  std::map<std::string, Value> values;
  {
    std::lock_guard<std::mutex> lock(values_mutex_);
    values = values_;
    changes = changes_;
  }
  const std::string text = Serialize(values);
  bool saved = SafeFile::ReplaceAtomically(path_, text, /*durable=*/true, error);
  if (!saved && (error == std::strerror(ENOSPC) || error == std::strerror(EDQUOT))) {
    // The game's own open log may be what holds the space (a player deletes it to free some,
    // but the space stays taken while it is open): it is closed and opened anew, then the save
    // is tried once more.
    Log::ReopenFile();
    error.clear();
    saved = SafeFile::ReplaceAtomically(path_, text, /*durable=*/true, error);
  }
  return saved;
}

void PreferenceStore::Finished(bool ok, const std::string& error, uint64_t changes) {
  if (!ok) {
    if (lastError_ != error)
      Log::Error("prefs: could not save to " + path_ + " (" + error + "); the record is kept in memory and " +
                 "saved again at the next save; check that " + FolderOf(path_) + " exists, is writable " +
                 "and has free space");
    lastError_ = error;
  } else {
    if (!lastError_.empty()) Log::Info("prefs: saving to " + path_ + " works again");
    lastError_.clear();
    savedChanges_ = changes;
  }
  finishedNew_ = true;
  finishedOk_ = ok;
  finishedError_ = error;
}

bool PreferenceStore::Save() {
  if (path_.empty()) return true;  // an in-memory store has nothing to make durable
  if (!readError_.empty()) {
    std::lock_guard<std::mutex> lock(state_);
    lastError_ = "the saved game could not be read (" + readError_ + "), so it is not written over";
    return false;
  }
  if (HasWriter()) {
    SaveSoon();
    WaitForWriter();
    return LastSaveError().empty();
  }
  if (!dirty_ && FileExists(path_)) return true;

  std::string error;
  uint64_t changes = 0;
  const bool ok = WriteNow(error, changes);
  std::lock_guard<std::mutex> lock(state_);
  Finished(ok, error, changes);
  finishedNew_ = false;
  if (!ok) return false;
  dirty_ = false;
#ifdef __EMSCRIPTEN__
  Browser::PersistFiles();
#endif
  return true;
}

void PreferenceStore::StartWriter() {
#ifndef __EMSCRIPTEN__
  if (path_.empty() || writer_.joinable()) return;
  writer_ = std::thread([this] { WriterLoop(); });
#endif
}

void PreferenceStore::SaveSoon() {
  if (!HasWriter() || !readError_.empty()) {
    Save();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(state_);
    if (savedChanges_ == changes_ && handed_ == written_ && lastError_.empty() && FileExists(path_)) return;
    ++handed_;
  }
  wake_.notify_one();
}

uint64_t PreferenceStore::SavesHanded() const {
  std::lock_guard<std::mutex> lock(state_);
  return handed_;
}

void PreferenceStore::WaitForWriter() {
  std::unique_lock<std::mutex> lock(state_);
  const uint64_t last = handed_;
  written_cv_.wait(lock, [&] { return written_ >= last; });
}

bool PreferenceStore::TakeFinished(bool& saved, std::string& error) {
  std::lock_guard<std::mutex> lock(state_);
  if (!finishedNew_) return false;
  finishedNew_ = false;
  saved = finishedOk_;
  error = finishedError_;
  return true;
}

// The writer: sleeps until a record is handed over, writes the latest one, and before it stops
// writes whatever is still waiting.
void PreferenceStore::WriterLoop() {
  std::unique_lock<std::mutex> lock(state_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || handed_ != written_; });
    if (handed_ == written_) return;
    const uint64_t taking = handed_;
    lock.unlock();
    if (beforeWrite) beforeWrite();
    std::string error;
    uint64_t changes = 0;
    const bool ok = WriteNow(error, changes);
    lock.lock();
    Finished(ok, error, changes);
    written_ = taking;
    written_cv_.notify_all();
  }
}
