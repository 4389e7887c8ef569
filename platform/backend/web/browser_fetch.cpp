// The browser's side of HTTP: one emscripten_fetch per request, its answer turned into the
// engine's HttpResponse.
#include "platform/backend/web/browser_fetch.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

// Turns one browser GET into one call of the caller's callback. BrowserFetch moves the callback
// into a heap-allocated Pending carried in the request's userData. Success and failure both end in
// OnFinished, which takes the Pending back, fills the response with ReadHeaders' help, closes the
// fetch and then runs the callback.
struct Pending {
  std::function<void(HttpResponse)> done;
};

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  // " text/html\r" gives b = 1 and a last kept index of 9, so 9 characters remain.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

void ReadHeaders(emscripten_fetch_t* fetch, std::map<std::string, std::string>& out) {
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return;
  // The reported length leaves out the terminating zero, hence the extra byte.
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string name = Trim(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Names are lower-cased first, so lookups need one spelling; a repeated header keeps its last
    // value.
    out[name] = Trim(line.substr(colon + 1));
  }
}

void OnFinished(emscripten_fetch_t* fetch) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  HttpResponse r;
  r.status = fetch->status;
  // A 404 still delivers its body and headers, with ok left unset.
  if (fetch->status != 0) {
    if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    ReadHeaders(fetch, r.headers);
  }
  if (r.status == 0)
    r.error = "no answer (offline, timed out, or the server does not allow this page's origin)";
  else if (r.status < 200 || r.status >= 300)
    r.error = "HTTP status " + std::to_string(r.status);
  else
    r.ok = true;
  // Closing frees the fetch's data, so body and headers are copied out before this.
  emscripten_fetch_close(fetch);
  pending->done(std::move(r));
}

}  // namespace

void BrowserFetch(const std::string& url, long timeoutMs, std::function<void(HttpResponse)> done) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // XMLHttpRequest takes a timeout of 0 as no limit, so the least passed is 1 ms.
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, timeoutMs));
  attr.userData = new Pending{std::move(done)};
  attr.onsuccess = OnFinished;
  attr.onerror = OnFinished;
  emscripten_fetch(&attr, url.c_str());
}
