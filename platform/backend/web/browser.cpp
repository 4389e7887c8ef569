// Calls into the page for the device services: tabs, vibration, the online flag, sharing, and
// copying the persistent folder to IndexedDB (told to the player when it fails, and tried again).
#include "platform/backend/web/browser.h"

#include <emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/store/save_notice.h"

namespace {
bool persistRunning = false;
bool persistAgain = false;  // a save landed while the running copy was under way
std::string persistError;   // why the last copy failed, "" when it worked
// A failed copy is tried again after this long even when the game saves nothing meanwhile.
constexpr int kRetryMs = 5000;
bool retryQueued = false;
}  // namespace

// clang-format off
EM_JS(int, fs_open_tab, (const char* url), {
  // With "noopener" the call answers null even when the tab opens; only an exception means blocked.
  try { window.open(UTF8ToString(url), "_blank", "noopener"); return 1; } catch (e) { return 0; }
});

EM_JS(int, fs_vibrate, (int ms), {
  if (typeof navigator.vibrate !== "function") return 0;
  try { return navigator.vibrate(ms) ? 1 : 0; } catch (e) { return 0; }
});

EM_JS(int, fs_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, fs_share_file, (const char* path, const char* subject, const char* text), {
  const file = UTF8ToString(path), title = UTF8ToString(subject), body = UTF8ToString(text);
  let bytes;
  try { bytes = FS.readFile(file); } catch (e) { console.warn("share: cannot read " + file); return; }
  const name = file.split("/").pop() || "picture.png";
  const blob = new Blob([bytes], {type: name.endsWith(".png") ? "image/png" : "application/octet-stream"});
  const download = () => {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  };
  const shared = typeof File === "function" ? new File([blob], name, {type: blob.type}) : null;
  if (shared && navigator.canShare && navigator.canShare({files: [shared]})) {
    navigator.share({files: [shared], title: title, text: body}).catch((e) => {
      if (e && e.name !== "AbortError") download();  // cancelled by the player: nothing more to do
    });
  } else {
    download();
  }
});

EM_JS(void, fs_sync_to_storage, (), {
  // The page copies the folder and answers once, whatever IndexedDB does (see page.js).
  Module.fruitspinPersist((error) => Module.ccall("fruitspin_persist_done", null, ["number", "string"],
                                                  [error ? 0 : 1, error ? String(error) : ""]));
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void fruitspin_persist_done(int ok, const char* reason) {
  persistRunning = false;
  const std::string why = ok ? "" : (reason && *reason ? reason : "the browser did not say why");
  if (why != persistError) {
    if (!ok)
      Log::Error("storage: the progress did not reach the browser's storage (" + why +
                 "); the game keeps it and tries again");
    else
      Log::Info("storage: saving to the browser's storage works again");
  }
  persistError = why;
  SaveNotice::Report(ok != 0, why);
  if (persistAgain) {
    persistAgain = false;  // one more copy carries every save made meanwhile
    Browser::PersistFiles();
  } else if (!ok && !retryQueued) {
    retryQueued = true;
    emscripten_async_call(
        [](void*) {
          retryQueued = false;
          if (!persistError.empty()) Browser::PersistFiles();
        },
        nullptr, kRetryMs);
  }
}

namespace Browser {

bool OpenTab(const std::string& url) { return fs_open_tab(url.c_str()) != 0; }

bool Vibrate(int ms) { return fs_vibrate(ms) != 0; }

bool Online() { return fs_online() != 0; }

void ShareFile(const std::string& path, const std::string& subject, const std::string& text) {
  fs_share_file(path.c_str(), subject.c_str(), text.c_str());
}

void PersistFiles() {
  if (persistRunning) {
    persistAgain = true;
    return;
  }
  persistRunning = true;
  fs_sync_to_storage();
}

int PersistPending() { return (persistRunning ? 1 : 0) + (persistAgain ? 1 : 0); }

const std::string& PersistError() { return persistError; }

}  // namespace Browser

// For the page (window.fruitspin.saved): copies to IndexedDB still waiting or running.
extern "C" EMSCRIPTEN_KEEPALIVE int fruitspin_persist_pending() { return Browser::PersistPending(); }
// Why the last copy failed ("" when IndexedDB holds the latest save).
extern "C" EMSCRIPTEN_KEEPALIVE const char* fruitspin_persist_error() { return persistError.c_str(); }
