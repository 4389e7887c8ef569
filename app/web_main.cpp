// fruitspin for the browser: the page's main(). The page has mounted the persistent folder
// (IndexedDB) at /data and fetched its optional settings before this runs; the browser then
// drives the frames. window.fruitspin.run(line) reaches fruitspin_run below.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "app/command_line.h"
#include "app/program.h"
#include "platform/backend/web/web_backend.h"

namespace {
constexpr const char* kDataDir = "/data";
// A host may put settings.json beside index.html; the page copies it here (as --settings does).
constexpr const char* kSiteSettings = "/site-settings.json";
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

int main() {
  // The page's files live in memory: a cache of drawn art there would only cost memory and time.
  setenv("FRUITSPIN_ART_CACHE", "off", /*overwrite=*/0);
  CommandLine cl;
  cl.dataDir = kDataDir;
  std::error_code ec;
  if (std::filesystem::exists(kSiteSettings, ec)) cl.settingsFile = kSiteSettings;
  return RunFruitSpin(cl);
}
