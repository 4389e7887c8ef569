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
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif
#include "platform/core/log.h"
#include "platform/net/json_record.h"

namespace {

using nlohmann::json;

std::string ErrnoText() { return std::strerror(errno); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// JSON has no spelling for infinities and NaN, so those floats are stored as words.
json EncodeFloat(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return static_cast<double>(v);  // float -> double is exact, and the double prints round-trip
}

bool DecodeFloat(const json& j, float& out) {
  if (j.is_number()) {
    double d = j.get<double>();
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

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Writes all of `data` to a new file at `path` and forces it to the disk.
bool WriteDurably(const std::string& path, const std::string& data, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoText();
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText();
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = ErrnoText();
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = ErrnoText();
    return false;
  }
  return true;
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { Load(); }

void PreferenceStore::Load() {
  values_.clear();
  if (path_.empty() || !FileExists(path_)) return;

  std::string problem;
  json doc;
  {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
      problem = "it cannot be read";
    } else {
      if (std::string why; !JsonRecord::Parse(text.str(), doc, why))
        problem = "it is not valid JSON (" + why + ")";
      else if (!doc.is_object())
        problem = "it does not hold a JSON object";
    }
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
  values_[key] = v;
  dirty_ = true;
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
  values_[key] = v;
  dirty_ = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
  values_[key] = v;
  dirty_ = true;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

std::string PreferenceStore::Serialize() const {
  json doc = json::object();
  for (const auto& [key, value] : values_) {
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

bool PreferenceStore::Save() {
  if (path_.empty()) return true;  // an in-memory store has nothing to make durable
  if (!dirty_ && FileExists(path_)) return true;

  const std::string tmp = path_ + ".tmp";
  std::string error;
  if (!WriteDurably(tmp, Serialize(), error)) {
    ::unlink(tmp.c_str());
    Log::Error("prefs: could not save to " + path_ + " (" + error + "); check that " + FolderOf(path_) +
               " exists and is writable");
    return false;
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    error = ErrnoText();
    ::unlink(tmp.c_str());
    Log::Error("prefs: could not replace " + path_ + " (" + error + ")");
    return false;
  }
  // The rename itself lives in the folder: sync it too, so the new name survives a power cut.
  int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
#ifdef __EMSCRIPTEN__
  Browser::PersistFiles();
#endif
  return true;
}
