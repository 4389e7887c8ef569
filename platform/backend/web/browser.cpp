// Calls into the page for the device services: tabs, vibration, the online flag, sharing, and
// copying the persistent folder to IndexedDB.
#include "platform/backend/web/browser.h"

#include <emscripten.h>

#include "platform/core/log.h"

namespace {
bool persistRunning = false;
bool persistAgain = false;  // a save landed while the running copy was under way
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
  FS.syncfs(false, (err) => {
    if (err) console.warn("storage: saving to IndexedDB failed: " + err);
    Module._fruitspin_persist_done(err ? 0 : 1);
  });
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void fruitspin_persist_done(int ok) {
  persistRunning = false;
  if (!ok)
    Log::Error("storage: the browser refused to save the progress to IndexedDB (private mode or full?)");
  if (persistAgain) {
    persistAgain = false;  // one more copy carries every save made meanwhile
    persistRunning = true;
    fs_sync_to_storage();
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

}  // namespace Browser

// For the page (window.fruitspin.saved): copies to IndexedDB still waiting or running.
extern "C" EMSCRIPTEN_KEEPALIVE int fruitspin_persist_pending() { return Browser::PersistPending(); }
