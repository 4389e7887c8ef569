// HTTP GET and download over libcurl. Each request runs on its own worker thread; finished
// results wait in a queue until the frame loop delivers them on the main thread (step 4).
#include "platform/net/http.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser_fetch.h"
#else
#include <curl/curl.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/net/outside_text.h"
#include "platform/store/safe_file.h"

struct HttpRequestState {
  std::string url;
  std::function<void(const HttpResponse&)> onDone;
  HttpResponse response;  // main thread only: filled at delivery
  HttpResponse result;    // worker only, until it hands the state over
  bool done = false;      // main thread only
  uint64_t number = 0;    // main thread only: the order it was started in, from 1
};

namespace {

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> finished;
};

struct HttpState {
  std::mutex mutex;
  std::deque<std::shared_ptr<HttpRequestState>> completed;  // guarded by mutex
  std::vector<Worker> workers;                              // main thread only
  int inFlight = 0;                                         // main thread only
  uint64_t started = 0;                                     // main thread only
  std::set<uint64_t> undelivered;                           // main thread only
  std::atomic<bool> cancelling{false};
};

// Ended with the run, after Http::Shutdown has joined the workers; answers still queued then are
// dropped with it.
HttpState& State() { return RunContext::Get<HttpState>(); }

#ifndef __EMSCRIPTEN__
void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
#endif

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Addresses may carry ids or keys in their query; logs and errors show only the part before it.
std::string ForLog(const std::string& url) {
  size_t cut = url.find_first_of("?#");
  return OutsideText::ForLog(cut == std::string::npos ? url : url.substr(0, cut) + "?...");
}

#ifndef __EMSCRIPTEN__
// Where a transfer's body goes, and how much of it may come.
struct BodySink {
  std::string* text = nullptr;  // the body in memory, or
  FILE* file = nullptr;         // the body into a file
  size_t limit = 0;
  size_t received = 0;  // decompressed bytes so far
  bool overLimit = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  if (n > sink->limit - sink->received) {
    sink->overLimit = true;
    return 0;  // anything short of n aborts the transfer
  }
  sink->received += n;
  if (sink->file) return std::fwrite(data, 1, n, sink->file);
  sink->text->append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::map<std::string, std::string>*>(user);
  std::string line(data, size * count);
  // A redirect or a "100 Continue" starts a new header block: keep only the last one.
  if (line.rfind("HTTP/", 0) == 0) {
    headers->clear();
    return size * count;
  }
  size_t colon = line.find(':');
  if (colon != std::string::npos && colon > 0)
    (*headers)[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  return size * count;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return State().cancelling.load() ? 1 : 0;  // non-zero aborts the transfer
}

// Runs one transfer. With `file` set the body goes there instead of into the response.
void Transfer(const std::string& url, long timeoutMs, size_t maxBytes, FILE* file, HttpResponse& out) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = "could not start a transfer (libcurl init failed)";
    return;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Redirects may not leave http and https either.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out.headers);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  // The write callback sees the body after decompression, so the limit counts what is kept.
  BodySink sink{.text = &out.body, .file = file, .limit = maxBytes};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  if (sink.overLimit) {
    out.error = "the answer is larger than the " + std::to_string(maxBytes) + " bytes allowed for it";
    std::string().swap(out.body);
  } else if (code == CURLE_ABORTED_BY_CALLBACK && State().cancelling.load()) {
    out.error = "cancelled: the game is shutting down";
  } else if (code != CURLE_OK) {
    out.error = std::string(curl_easy_strerror(code));
    if (errorBuffer[0]) out.error += " (" + OutsideText::ForLog(errorBuffer) + ")";
  } else if (out.status < 200 || out.status >= 300) {
    out.error = "HTTP status " + std::to_string(out.status);
  } else {
    out.ok = true;
  }
  curl_easy_cleanup(curl);
}

void DownloadTo(const std::string& url, const std::string& path, long timeoutMs, size_t maxBytes,
                HttpResponse& out) {
  const std::string part = path + ".part";
  // Never through a symbolic link: the download lands in the data folder.
  const int fd = SafeFile::Open(part, O_WRONLY | O_CREAT | O_TRUNC);
  FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file && fd >= 0) ::close(fd);
  if (!file) {
    out.error = "cannot write " + part + " (does the folder exist and is it writable?)";
    return;
  }
  Transfer(url, timeoutMs, maxBytes, file, out);
  bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (out.ok && !closed) {
    out.ok = false;
    out.error = "could not finish writing " + part + " (disk full?)";
  }
  if (out.ok) {
    std::filesystem::rename(part, path, ec);
    if (ec) {
      out.ok = false;
      out.error = "cannot move the download into place at " + path + ": " + ec.message();
    }
  }
  if (!out.ok) std::filesystem::remove(part, ec);
}
#endif

// Counts a request as started (main thread).
void Number(HttpRequestState& req) {
  req.number = ++State().started;
  State().undelivered.insert(req.number);
  ++State().inFlight;
}

void Complete(const std::shared_ptr<HttpRequestState>& req) {
  std::lock_guard lock(State().mutex);
  State().completed.push_back(req);
}

long TimeoutMs(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) seconds = 10.0f;
  return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0)));
}

// Joins the workers whose transfers have ended (their results are queued already).
void ReapWorkers() {
  auto& workers = State().workers;
  for (auto& w : workers)
    if (w.finished->load() && w.thread.joinable()) w.thread.join();
  std::erase_if(workers, [](const Worker& w) { return !w.thread.joinable(); });
}

// A new request, counted in flight. False when its address is refused: that is answered at once,
// but delivered like any other result so callers have one path.
bool Admit(const std::shared_ptr<HttpRequestState>& req, const std::string& url,
           std::function<void(const HttpResponse&)> onDone) {
  req->url = url;
  req->onDone = std::move(onDone);
  Number(*req);
  if (Http::IsAllowedUrl(url)) return true;
  req->result.error = "refused address \"" + ForLog(url) + "\": only http:// and https:// are allowed";
  Complete(req);
  return false;
}

#ifdef __EMSCRIPTEN__
// The page has no threads: the browser fetches, and its answer waits in the queue like a
// worker's. A download's body is written to the ".part" file and renamed, as on the desktop.
HttpRequest StartFetch(const std::string& url, std::function<void(const HttpResponse&)> onDone,
                       long timeoutMs, size_t maxBytes, const std::string& path = "") {
  auto req = std::make_shared<HttpRequestState>();
  if (!Admit(req, url, std::move(onDone))) return HttpRequest(req);
  BrowserFetch(url, timeoutMs, [req, path, maxBytes](HttpResponse r) {
    // The browser hands over the whole answer; the limit is applied to it afterwards.
    if (r.body.size() > maxBytes) {
      r.ok = false;
      r.error = "the answer is larger than the " + std::to_string(maxBytes) + " bytes allowed for it";
      std::string().swap(r.body);
    }
    if (r.ok && !path.empty()) {
      const std::string part = path + ".part";
      FILE* file = std::fopen(part.c_str(), "wb");
      const bool written = file && std::fwrite(r.body.data(), 1, r.body.size(), file) == r.body.size();
      std::error_code ec;
      if (file && std::fclose(file) == 0 && written) std::filesystem::rename(part, path, ec);
      if (!file || !written || ec) {
        r.ok = false;
        r.error = "cannot write the download to " + path;
        std::filesystem::remove(part, ec);
      }
      r.body.clear();
    }
    req->result = std::move(r);
    Complete(req);
  });
  return HttpRequest(req);
}
#else
HttpRequest Start(const std::string& url, std::function<void(const HttpResponse&)> onDone,
                  std::function<void(HttpResponse&)> work) {
  auto req = std::make_shared<HttpRequestState>();
  if (!Admit(req, url, std::move(onDone))) return HttpRequest(req);
  HttpState& s = State();
  EnsureCurl();
  ReapWorkers();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([req, work = std::move(work), finished] {
    work(req->result);
    Complete(req);
    finished->store(true);
  });
  s.workers.push_back(Worker{std::move(thread), finished});
  return HttpRequest(req);
}
#endif

const HttpResponse& EmptyResponse() {
  static const HttpResponse empty;
  return empty;
}

}  // namespace

bool HttpRequest::isDone() const { return !state_ || state_->done; }

const HttpResponse& HttpRequest::response() const { return state_ ? state_->response : EmptyResponse(); }

bool Http::IsAllowedUrl(const std::string& url) {
  std::string lower = Lower(url.substr(0, 8));
  size_t hostStart = 0;
  if (lower.rfind("http://", 0) == 0)
    hostStart = 7;
  else if (lower.rfind("https://", 0) == 0)
    hostStart = 8;
  else
    return false;
  // There must be a host, and no control characters or spaces anywhere.
  if (url.size() <= hostStart || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
    return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

HttpRequest Http::Get(const std::string& url, std::function<void(const HttpResponse&)> onDone,
                      float timeoutSeconds, size_t maxBytes) {
  long timeoutMs = TimeoutMs(timeoutSeconds);
#ifdef __EMSCRIPTEN__
  return StartFetch(url, std::move(onDone), timeoutMs, maxBytes);
#else
  return Start(url, std::move(onDone), [url, timeoutMs, maxBytes](HttpResponse& out) {
    Transfer(url, timeoutMs, maxBytes, nullptr, out);
  });
#endif
}

HttpRequest Http::Download(const std::string& url, const std::string& path,
                           std::function<void(const HttpResponse&)> onDone, float timeoutSeconds,
                           size_t maxBytes) {
  long timeoutMs = TimeoutMs(timeoutSeconds);
  if (path.empty()) {
    auto req = std::make_shared<HttpRequestState>();
    req->url = url;
    req->onDone = std::move(onDone);
    req->result.error = "download of " + ForLog(url) + " has no destination path";
    Number(*req);
    Complete(req);
    return HttpRequest(req);
  }
#ifdef __EMSCRIPTEN__
  return StartFetch(url, std::move(onDone), timeoutMs, maxBytes, path);
#else
  return Start(url, std::move(onDone), [url, path, timeoutMs, maxBytes](HttpResponse& out) {
    DownloadTo(url, path, timeoutMs, maxBytes, out);
  });
#endif
}

void Http::DeliverCompleted() {
  HttpState& s = State();
  std::deque<std::shared_ptr<HttpRequestState>> ready;
  {
    std::lock_guard lock(s.mutex);
    if (s.completed.empty()) return;
    ready.swap(s.completed);
  }
  for (auto& req : ready) {
    req->response = std::move(req->result);
    req->done = true;
    --s.inFlight;
    s.undelivered.erase(req->number);
    if (!req->response.ok)
      Log::Info("Http: " + ForLog(req->url) + " failed: " + OutsideText::ForLog(req->response.error));
    if (req->onDone) {
      auto fn = std::move(req->onDone);  // runs once; frees what it captured afterwards
      fn(req->response);
    }
  }
  ReapWorkers();
}

void Http::Shutdown() {
  HttpState& s = State();
  s.cancelling.store(true);
  for (auto& w : s.workers)
    if (w.thread.joinable()) w.thread.join();
  s.workers.clear();
  s.cancelling.store(false);
}

int Http::InFlight() { return State().inFlight; }

uint64_t Http::Started() { return State().started; }

bool Http::DeliveredUpTo(uint64_t started) {
  const auto& undelivered = State().undelivered;
  return undelivered.empty() || *undelivered.begin() > started;
}
