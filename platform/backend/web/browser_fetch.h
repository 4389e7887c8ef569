// HTTP GET through the browser (emscripten_fetch over XMLHttpRequest), for the engine's Http in
// the web build: the page has no threads and no sockets of its own.
#pragma once
#include <functional>
#include <string>

#include "platform/net/http.h"

// Starts a GET of `url`; `done` runs later on the page's thread, from the browser's event loop,
// with the status, body and lower-case headers (a 2xx status is ok). timeoutMs > 0.
void BrowserFetch(const std::string& url, long timeoutMs, std::function<void(HttpResponse)> done);
