// fruitspin for the browser: the page's main(). The page has mounted the persistent folder
// (IndexedDB) at /data and fetched its optional settings before this runs; the browser then
// drives the frames. window.fruitspin.run(line) reaches fruitspin_run below.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/script_runner.h"
#include "platform/backend/web/web_backend.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/store/preference_store.h"
#include "play/game_controller.h"
#include "scenes/game_scene_parts.h"
#include "screens/ui_manager.h"

namespace {
constexpr const char* kDataDir = "/data";
// A host may put settings.json beside index.html; the page copies it here (as --settings does).
constexpr const char* kSiteSettings = "/site-settings.json";

// clang-format off
EM_JS(void, fs_warn, (const char* text), { Module.fruitspinWarn(UTF8ToString(text)); });
// clang-format on
}  // namespace

// Runs one automation command and answers its line of JSON, or "!" and the error message. Frames
// run inside the call on the manual clock, as headless.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fruitspin_run(const char* line) {
  static std::ostringstream sink;
  static ScriptRunner runner(sink, sink);
  static std::string answer;
  WebBackend::UseManualClock(true);
  const CommandResult result = runner.Execute(line ? line : "");
  WebBackend::UseManualClock(false);
  answer = result.ok ? result.text : "!" + result.text;
  return answer.c_str();
}

// The screens shown now, comma-separated: the page follows the panels for the back button and
// play for the wake lock.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fruitspin_screens() {
  static std::string names;
  names.clear();
  for (const std::string& name : VisibleScreenNames()) names += (names.empty() ? "" : ",") + name;
  // The settings roll out over the start menu without being a screen of their own.
  const GameController* gc = GameController::Instance;
  if (gc && gc->uiManager && gc->uiManager->isShowingSetting)
    names += names.empty() ? "settings" : ",settings";
  return names.c_str();
}

// A key from the page (the back button stands for Escape): pressed now, released next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void fruitspin_key(const char* name, int down) {
  if (name && *name) Input::QueueKey(name, down != 0);
}

// No keyboard on this device: the settings leave out the list of keys.
extern "C" EMSCRIPTEN_KEEPALIVE void fruitspin_set_keyboard(int present) {
  Application::hasKeyboard = present != 0;
}

// Another tab takes the game over: pause as on leaving, save, and run no more frames here.
extern "C" EMSCRIPTEN_KEEPALIVE void fruitspin_stop() {
  Engine::Get().SetPaused(true);
  PlayerPrefs::Save();
  emscripten_pause_main_loop();
}

int main() {
  // The page's files live in memory: a cache of drawn art there would only cost memory and time.
  setenv("FRUITSPIN_ART_CACHE", "off", /*overwrite=*/0);
  CommandLine cl;
  cl.dataDir = kDataDir;
  std::error_code ec;
  if (std::filesystem::exists(kSiteSettings, ec)) {
    // A host's unusable settings.json must not keep the game from starting: it is left out, and
    // the page shows why.
    std::string error;
    if (Settings::Load(Resources::DefaultAssetsDir() + "/build_settings.json", kSiteSettings, error))
      cl.settingsFile = kSiteSettings;
    else
      fs_warn(("settings.json is ignored (" + error + "); the game plays on its own settings").c_str());
  }
  return RunFruitSpin(cl);
}
