// PlayerPrefs: the static face of the run's preference store, as the game's components call it.
#include <memory>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform/store/save_notice.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif

namespace {

PreferenceStore* current = nullptr;

// Used until the engine opens the real store, so an early read or write never crashes;
// what lands here is kept in memory only.
PreferenceStore& Fallback() {
  static PreferenceStore memory("");
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Error(
        "prefs: used before a store was opened; values are kept in memory only (call PlayerPrefs::Use)");
  }
  return memory;
}

PreferenceStore& Store() { return current ? *current : Fallback(); }

}  // namespace

void PlayerPrefs::Use(PreferenceStore* store) { current = store; }
PreferenceStore* PlayerPrefs::Current() { return &Store(); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t def) { return Store().GetInt(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Store().GetFloat(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  return Store().GetString(key, def);
}
void PlayerPrefs::SetInt(const std::string& key, int32_t v) { Store().SetInt(key, v); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() {
  PreferenceStore& store = Store();
  if (store.HasWriter() && store.ReadError().empty()) {
    store.SaveSoon();  // told when the writer has finished (ReportFinishedSaves)
    return;
  }
  bool saved = store.Save();
  std::string reason = store.LastSaveError();
#ifdef __EMSCRIPTEN__
  // The file is in the page's memory; the save counts once the browser keeps the copy.
  if (saved && !Browser::PersistError().empty()) {
    saved = false;
    reason = Browser::PersistError();
  }
#endif
  SaveNotice::Report(saved, reason);
}

void PlayerPrefs::ReportFinishedSaves() {
  bool saved = true;
  std::string error;
  if (current && current->TakeFinished(saved, error)) SaveNotice::Report(saved, error);
}
