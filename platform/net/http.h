// HTTP GET of text and bytes over libcurl on a worker thread; the result is delivered on the main
// thread in step 4 of the frame. Only http:// and https:// addresses are accepted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct HttpResponse {
  bool ok = false;  // transfer completed with a 2xx status
  long status = 0;  // HTTP status, 0 when no answer came
  std::string body;
  std::string error;                           // why it failed ("" when ok)
  std::map<std::string, std::string> headers;  // lower-case names
};

struct HttpRequestState;

// A request in flight; co_await it inside a routine (resumes once the result is delivered).
class HttpRequest {
 public:
  HttpRequest() = default;
  explicit HttpRequest(std::shared_ptr<HttpRequestState> s) : state_(std::move(s)) {}
  bool isDone() const;
  const HttpResponse& response() const;
  const std::shared_ptr<HttpRequestState>& State() const { return state_; }

 private:
  std::shared_ptr<HttpRequestState> state_;
};

class Http {
 public:
  // Largest body of each kind of answer, counted after decompression; a transfer that goes past
  // its limit is cut off and fails.
  static constexpr size_t kMaxJsonBytes = size_t{1} << 20;
  static constexpr size_t kMaxImageBytes = size_t{8} << 20;
  static constexpr size_t kMaxDownloadBytes = size_t{64} << 20;  // files, unless the caller says

  // Starts a GET; `onDone` (optional) runs on the main thread when it ends. timeout in seconds;
  // a body over `maxBytes` fails the request.
  static HttpRequest Get(const std::string& url, std::function<void(const HttpResponse&)> onDone = {},
                         float timeoutSeconds = 10.0f, size_t maxBytes = kMaxJsonBytes);
  // Downloads to `path`: written to path + ".part" and renamed only when complete and ok,
  // so a failed or cut-off download (also one over `maxBytes`) leaves no file.
  static HttpRequest Download(const std::string& url, const std::string& path,
                              std::function<void(const HttpResponse&)> onDone = {},
                              float timeoutSeconds = 60.0f, size_t maxBytes = kMaxDownloadBytes);
  static bool IsAllowedUrl(const std::string& url);
  // Step 4 of the frame: runs the completions of finished requests.
  static void DeliverCompleted();
  // Waits for every worker (shutdown, tests).
  static void Shutdown();
  static int InFlight();
  // How many requests have been started since the program began (the number of the latest).
  static uint64_t Started();
  // Whether every request numbered up to `started` (a value of Started()) has been delivered.
  static bool DeliveredUpTo(uint64_t started);
};
