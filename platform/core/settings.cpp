// Build settings: the defaults file, then the player's override file key by key.
#include "platform/core/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/net/json_record.h"

namespace {

using nlohmann::json;

// RunContext holds this, so ending a run drops the values, the reported keys and the revision
// together. The next use finds an empty object and revision 0 until Load or Set fills it again.
struct SettingsState {
  json values = json::object();
  std::set<std::string> warned;  // keys whose wrong type was already reported
  unsigned long revision = 0;
};

json& Values() { return RunContext::Get<SettingsState>().values; }

// Reads one settings file as a JSON object; false with a one-line reason.
bool ReadObject(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "settings file " + path + " cannot be opened";
    return false;
  }
  // Read at most one byte past the bound, so an endless file (a device, a pipe) cannot fill memory.
  std::string text;
  char chunk[16384];
  // The byte count decides, not the stream state, because the last short read sets the fail bit
  // yet still delivers data: a 20000-byte file arrives as 16384 bytes and then 3616. The size is
  // tested before each read, so the text can end up to one chunk above the bound.
  while (text.size() <= Settings::kMaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<size_t>(in.gcount()));
  if (text.size() > Settings::kMaxFileBytes) {
    error = "settings file " + path + " is larger than " + std::to_string(Settings::kMaxFileBytes) +
            " bytes; a settings file holds a few addresses and ids";
    return false;
  }
  if (std::string why; !JsonRecord::Parse(text, out, why)) {
    error = "settings file " + path + " is not valid JSON (" + why + ")";
    return false;
  }
  // Valid JSON can still be a bare list or number. Load stores by string key, and nlohmann::json
  // throws when a list is indexed that way, so only an object may pass.
  if (!out.is_object()) {
    error = "settings file " + path + " must hold one JSON object of keys to values";
    return false;
  }
  return true;
}

const char* KindName(const json& j) {
  if (j.is_string()) return "a string";
  if (j.is_number()) return "a number";
  if (j.is_boolean()) return "true or false";
  if (j.is_array()) return "a list";
  if (j.is_object()) return "an object";
  return "null";
}

// The library gives integers and floats different types, so numbers are matched first: 5 may
// override 2.5. A null override is accepted for any default.
bool SameKind(const json& a, const json& b) {
  if (a.is_null() || b.is_null()) return true;  // a null default accepts anything
  if (a.is_number() && b.is_number()) return true;
  return a.type() == b.type();
}

std::string UnknownKeyMessage(const std::string& path, const std::string& quotedKey) {
  return "settings: " + path + " sets " + quotedKey + ", which has no default (check the spelling)";
}

std::string WrongKindMessage(const std::string& path, const std::string& quotedKey, const json& def) {
  return "settings file " + path + ": " + quotedKey + " must be " + KindName(def) + ", like its default";
}

// insert reports true only for a key not yet in the set, so a getter called every frame logs a bad
// key once a run. Load and Set do not clear the set.
void WarnOnce(const std::string& key, const std::string& wanted) {
  if (RunContext::Get<SettingsState>().warned.insert(key).second)
    Log::Error("settings: \"" + key + "\" should be " + wanted +
               "; its default is used (fix the settings file)");
}

}  // namespace

// Everything is merged in a local object and installed only after both files pass, so a failed
// load leaves the earlier values and the revision as they were.
bool Settings::Load(const std::string& defaultsPath, const std::string& overridePath, std::string& error) {
  json merged = json::object();
  if (!defaultsPath.empty() && !ReadObject(defaultsPath, merged, error)) return false;

  if (!overridePath.empty()) {
    json overrides;
    if (!ReadObject(overridePath, overrides, error)) return false;
    for (const auto& [key, value] : overrides.items()) {
      auto it = merged.find(key);
      const std::string quoted = "\"" + key + "\"";
      // An unknown key is only logged and is still stored below, so getters can read it. With no
      // defaults file, each override key takes this path.
      if (it == merged.end()) {
        Log::Info(UnknownKeyMessage(overridePath, quoted));
      } else if (!SameKind(*it, value)) {
        error = WrongKindMessage(overridePath, quoted, *it);
        return false;
      }
      // The whole value is replaced, not merged deeper: {"a":1,"b":2} overridden by {"a":3} loses
      // b. A null also replaces the default, and getters then return their caller's fallback
      // instead.
      merged[key] = value;
    }
  }
  Values() = std::move(merged);
  ++RunContext::Get<SettingsState>().revision;
  return true;
}

// A missing or null key gives the fallback silently, and a wrong type gives it with a report. An
// empty string in the file is a real value and is returned as it is.
std::string Settings::GetString(const std::string& key, const std::string& def) {
  auto it = Values().find(key);
  if (it == Values().end() || it->is_null()) return def;
  if (!it->is_string()) {
    WarnOnce(key, "a string");
    return def;
  }
  return it->get<std::string>();
}

double Settings::GetNumber(const std::string& key, double def) {
  auto it = Values().find(key);
  if (it == Values().end() || it->is_null()) return def;
  if (!it->is_number()) {
    WarnOnce(key, "a number");
    return def;
  }
  return it->get<double>();
}

std::vector<std::string> Settings::GetStrings(const std::string& key) {
  std::vector<std::string> out;
  auto it = Values().find(key);
  if (it == Values().end() || it->is_null()) return out;
  if (it->is_string()) {
    // One name written without the list brackets still counts.
    if (!it->get_ref<const std::string&>().empty()) out.push_back(it->get<std::string>());
    return out;
  }
  if (!it->is_array()) {
    WarnOnce(key, "a list of strings");
    return out;
  }
  // Items that are not strings are skipped while the rest are kept in order: ["a", 3, "b"] gives a
  // and b, with one report for the key.
  for (const auto& item : *it) {
    if (item.is_string())
      out.push_back(item.get<std::string>());
    else
      WarnOnce(key, "a list of strings");
  }
  return out;
}

// Unlike Load, this does not compare the kind with the old value, so a wrong type shows up only
// when a getter reads it. The revision moves even when the value is equal.
void Settings::Set(const std::string& key, nlohmann::json value) {
  Values()[key] = std::move(value);
  ++RunContext::Get<SettingsState>().revision;
}

unsigned long Settings::Revision() { return RunContext::Get<SettingsState>().revision; }

// This is the live object, not a snapshot: later Load and Set calls show through it, and it must
// not be kept past the end of the run.
const nlohmann::json& Settings::All() { return Values(); }
