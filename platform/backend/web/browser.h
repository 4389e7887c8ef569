// The browser's own services behind the device, store and share facades of the web build.
#pragma once
#include <string>

namespace Browser {
// Opens the address in a new tab (without giving it a handle on this page); false when blocked.
bool OpenTab(const std::string& url);
// Vibrates for `ms` milliseconds through navigator.vibrate; false where the browser has none.
bool Vibrate(int ms);
// navigator.onLine: whether the browser believes it has a network.
bool Online();
// Offers the file at `path` (in the page's file system) to navigator.share with a subject and a
// text; where the browser cannot share files, offers the file as a download instead.
void ShareFile(const std::string& path, const std::string& subject, const std::string& text);
// Copies the page's persistent folder to IndexedDB. One copy runs at a time; a request made while
// one runs starts another when it ends, so the last save is always the one kept.
void PersistFiles();
// Copies still waiting or running (0 when IndexedDB holds the latest save).
int PersistPending();
// Why the last copy to IndexedDB failed ("" when it worked or none ran yet).
const std::string& PersistError();
}  // namespace Browser
