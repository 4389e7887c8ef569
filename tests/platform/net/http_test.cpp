// HTTP requests against a real loopback server: results, failures, timeouts, refused addresses,
// downloads that leave no file behind, and delivery on the calling thread only.
#include "platform/net/http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// `size` zero bytes as a gzip stream: a few kilobytes on the wire for megabytes unpacked.
std::string GzipZeros(size_t size) {
  const std::string plain(size, '\0');
  z_stream z{};
  // 15 asks for the largest window, and adding 16 makes zlib write a gzip header and trailer
  // instead of its own.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
  // the stream.
  std::string out(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer from the worst case to the bytes really written.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Three kinds of threads meet here: the server answers on its own, transfers run on workers, and
// results reach the test only when its thread calls Http::DeliverCompleted, mostly through Await.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set_tcp_nodelay(true);
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Fruit-Kind", "Banana");
      res.set_content("hello fruit", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      std::string bytes;
      // 31 is odd, so every run of 256 bytes holds each byte value once, including zero and those
      // above 127. Code that treats the body as text would damage it.
      for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 31 % 256));
      res.set_content(bytes, "application/octet-stream");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(slowMutex_);
      // Holds the answer until TearDown sets the flag, or 5 s at most. The mutex is free during
      // the wait.
      slowCv_.wait_for(lock, 5s, [this] { return releaseSlow_; });
      res.set_content("late", "text/plain");
    });
    // Promises more than it sends, then hangs up: a cut-off transfer.
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100000, "application/octet-stream",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The first call, at offset 0, sends 4096 of the promised 100000
                                 // bytes; the second returns false, which breaks off the
                                 // connection.
                                 if (offset > 0) return false;
                                 std::string part(4096, 'x');
                                 sink.write(part.data(), part.size());
                                 return true;
                               });
    });
    // 4 MB of zeros sent as a 4 KB gzip body.
    server_.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
      // Static, so the 4 MB are compressed once and not for each request.
      static const std::string body = GzipZeros(size_t{4} << 20);
      res.set_header("Content-Encoding", "gzip");
      res.set_content(body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to about a second for the server thread to be listening.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
    // Process id and test name make the folder unique, so tests running side by side do not see
    // each other's downloads.
    dir_ = fs::temp_directory_path() / ("fruitspin_http_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  void TearDown() override {
    {
      // The slow handler is let go first, because stopping the server and joining its thread would
      // otherwise wait for it. The flag changes under the mutex, so a handler about to wait cannot
      // miss the signal.
      std::lock_guard lock(slowMutex_);
      releaseSlow_ = true;
    }
    slowCv_.notify_all();
    Http::Shutdown();
    Http::DeliverCompleted();
    server_.stop();
    thread_.join();
    fs::remove_all(dir_);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Plays the frame loop's part: delivers until the request is done (or ~10 s pass).
  static bool Await(const HttpRequest& r) {
    for (int i = 0; i < 1000 && !r.isDone(); ++i) {
      Http::DeliverCompleted();
      // Asks again before sleeping, so a request just delivered returns without the extra 10 ms.
      if (!r.isDone()) std::this_thread::sleep_for(10ms);
    }
    return r.isDone();
  }

  // A missing file reads as an empty string, the same as an empty file, so tests for absence use
  // fs::exists.
  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  fs::path dir_;
  std::mutex slowMutex_;
  std::condition_variable slowCv_;
  // Guarded by slowMutex_, as server threads read it while TearDown sets it.
  bool releaseSlow_ = false;
};

TEST_F(HttpTest, GetDeliversBodyStatusAndLowerCaseHeaders) {
  HttpResponse seen;
  int calls = 0;
  HttpRequest r = Http::Get(Url("/hello"), [&](const HttpResponse& res) {
    seen = res;
    ++calls;
  });
  ASSERT_TRUE(Await(r));
  // The callback runs exactly once, although Await may deliver many times.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seen.ok);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body, "hello fruit");
  EXPECT_EQ(seen.error, "");
  // The server sent X-Fruit-Kind. The map's keys are lower case, so callers must look headers up
  // that way.
  EXPECT_EQ(seen.headers["x-fruit-kind"], "Banana");
  // The handle keeps the response as well, so a caller can do without a callback.
  EXPECT_EQ(r.response().body, "hello fruit");
  EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, BinaryBodyArrivesIntact) {
  HttpRequest r = Http::Get(Url("/bytes"));
  ASSERT_TRUE(Await(r));
  ASSERT_EQ(r.response().body.size(), 70000u);
  // The samples are the start, both sides of the point where the pattern repeats, and the last
  // byte. The casts keep values above 127 from comparing as negative.
  for (int i : {0, 1, 255, 256, 69999})
    EXPECT_EQ(static_cast<unsigned char>(r.response().body[i]), static_cast<unsigned char>(i * 31 % 256));
}

TEST_F(HttpTest, ErrorStatusIsAFailureWithItsBodyAndHeaders) {
  HttpRequest missing = Http::Get(Url("/missing"));
  // Both requests run at once. Delivering for the first may finish the second too, and its Await
  // then returns immediately.
  HttpRequest busy = Http::Get(Url("/busy"));
  ASSERT_TRUE(Await(missing));
  ASSERT_TRUE(Await(busy));
  EXPECT_FALSE(missing.response().ok);
  EXPECT_EQ(missing.response().status, 404);
  EXPECT_EQ(missing.response().body, "not here");
  // The transfer itself worked, but a status such as 404 still fills in an error text next to the
  // body.
  EXPECT_NE(missing.response().error, "");
  EXPECT_FALSE(busy.response().ok);
  EXPECT_EQ(busy.response().status, 429);
  EXPECT_EQ(busy.response().headers.at("retry-after"), "120");
}

TEST_F(HttpTest, ResultWaitsForDeliveryOnTheCallingThread) {
  // Atomic because a callback wrongly run on a worker would write it while this thread reads.
  std::atomic<bool> called{false};
  std::thread::id callbackThread;
  HttpRequest r = Http::Get(Url("/hello"), [&](const HttpResponse&) {
    callbackThread = std::this_thread::get_id();
    called = true;
  });
  // Long enough for the transfer to end on its worker; without a delivery nothing is visible.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(r.isDone());
  EXPECT_FALSE(called);
  // A request counts as in flight until it is delivered, not just until its transfer ends.
  EXPECT_EQ(Http::InFlight(), 1);
  ASSERT_TRUE(Await(r));
  EXPECT_TRUE(called);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST_F(HttpTest, SlowServerTimesOut) {
  // The handler holds the answer for up to 5 s, so the 0.3 s limit runs out first. With no answer
  // received, the status stays 0.
  HttpRequest r = Http::Get(Url("/slow"), {}, 0.3f);
  ASSERT_TRUE(Await(r));
  EXPECT_FALSE(r.response().ok);
  EXPECT_EQ(r.response().status, 0);
  // Leaves out the first letter to match both "Timeout" and "timeout".
  EXPECT_NE(r.response().error.find("imeout"), std::string::npos) << r.response().error;
}

TEST_F(HttpTest, ShutdownCancelsTransfersInFlight) {
  // The long limit rules out a timeout as the reason for the failure checked below.
  HttpRequest r = Http::Get(Url("/slow"), {}, 30.0f);
  // Gives the transfer time to get under way before it is cancelled.
  std::this_thread::sleep_for(100ms);
  Http::Shutdown();
  // A cancelled request is still completed by a delivery, so whoever waits for it is not left
  // hanging.
  Http::DeliverCompleted();
  ASSERT_TRUE(r.isDone());
  EXPECT_FALSE(r.response().ok);
  EXPECT_NE(r.response().error, "");
  // Requests work again after a shutdown.
  HttpRequest again = Http::Get(Url("/hello"));
  ASSERT_TRUE(Await(again));
  EXPECT_TRUE(again.response().ok);
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreAccepted) {
  // The entries cover other schemes, a missing scheme, a missing host, a blank in the host and a
  // line break, which could otherwise start a header line of its own in the request.
  const char* refused[] = {"ftp://127.0.0.1/file",
                           "file:///etc/passwd",
                           "gopher://x",
                           "",
                           "http://",
                           "https:///path",
                           "javascript:alert(1)",
                           "127.0.0.1/hello",
                           "http://a b/c",
                           "http://host/\r\nX-Injected: 1"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(Http::IsAllowedUrl(url));
    bool called = false;
    HttpRequest r = Http::Get(url, [&](const HttpResponse& res) {
      called = true;
      EXPECT_FALSE(res.ok);
    });
    EXPECT_FALSE(r.isDone());  // refused at once, but delivered the same way as any result
    // The callback refers to `called`, which lives for one pass of the loop, so each request is
    // delivered before the pass ends.
    Http::DeliverCompleted();
    ASSERT_TRUE(r.isDone());
    EXPECT_TRUE(called);
    EXPECT_NE(r.response().error.find("refused"), std::string::npos);
  }
  for (const char* url : {"http://example.com", "HTTPS://example.com/a?b=c", "http://127.0.0.1:8080/x"})
    EXPECT_TRUE(Http::IsAllowedUrl(url)) << url;
}

TEST_F(HttpTest, DownloadWritesTheFileWhenComplete) {
  fs::path target = dir_ / "payload.bin";
  HttpRequest r = Http::Download(Url("/bytes"), target.string());
  ASSERT_TRUE(Await(r));
  ASSERT_TRUE(r.response().ok) << r.response().error;
  EXPECT_EQ(ReadFile(target).size(), 70000u);
  // The side file with the added .part must not remain after a success either.
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST_F(HttpTest, FailedOrCutOffDownloadLeavesNoFile) {
  struct Case {
    const char* path;
    float timeout;
  };
  // Three ways to fail: an error status with a body, a transfer broken off midway and a timeout.
  // The error page in particular must not be saved as if it were the video.
  for (const Case& c : {Case{"/missing", 5.0f}, Case{"/cut", 5.0f}, Case{"/slow", 0.3f}}) {
    SCOPED_TRACE(c.path);
    fs::path target = dir_ / "video.mp4";
    HttpRequest r = Http::Download(Url(c.path), target.string(), {}, c.timeout);
    ASSERT_TRUE(Await(r));
    EXPECT_FALSE(r.response().ok);
    EXPECT_NE(r.response().error, "");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
  }
}

TEST_F(HttpTest, FailedDownloadKeepsThePreviousFile) {
  fs::path target = dir_ / "icon.png";
  std::ofstream(target, std::ios::binary) << "old icon";
  // This transfer breaks after some data has arrived, so writing straight into the target would
  // already have spoiled the old icon.
  HttpRequest r = Http::Download(Url("/cut"), target.string());
  ASSERT_TRUE(Await(r));
  EXPECT_FALSE(r.response().ok);
  EXPECT_EQ(ReadFile(target), "old icon");
}

TEST_F(HttpTest, DownloadIntoMissingFolderFailsClearly) {
  // None of these folders exist and the download does not create them. The address itself works,
  // so only the writing can fail.
  fs::path target = dir_ / "no" / "such" / "folder" / "a.bin";
  HttpRequest r = Http::Download(Url("/hello"), target.string());
  ASSERT_TRUE(Await(r));
  EXPECT_FALSE(r.response().ok);
  EXPECT_NE(r.response().error.find("cannot write"), std::string::npos) << r.response().error;
}

TEST_F(HttpTest, BodiesAreLimitedByTheirDecompressedSize) {
  struct Case {
    const char* path;
    size_t limit;
    bool ok;
    size_t size;
  } cases[] = {
      {"/bytes", 70000, true, 70000},
      {"/bytes", 69999, false, 0},
      {"/bomb", Http::kMaxJsonBytes, false, 0},  // small on the wire, 4 MB unpacked
      {"/bomb", Http::kMaxImageBytes, true, size_t{4} << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
    HttpRequest r = Http::Get(Url(c.path), {}, 10.0f, c.limit);
    ASSERT_TRUE(Await(r));
    EXPECT_EQ(r.response().ok, c.ok) << r.response().error;
    // A body over the limit is dropped whole, so a caller never gets a shortened one.
    EXPECT_EQ(r.response().body.size(), c.size);
    if (!c.ok) {
      EXPECT_NE(r.response().error.find("larger than the"), std::string::npos) << r.response().error;
    }
  }
  // Without a limit of its own a GET takes a JSON answer's.
  HttpRequest r = Http::Get(Url("/bomb"));
  ASSERT_TRUE(Await(r));
  EXPECT_FALSE(r.response().ok);
}

TEST_F(HttpTest, ADownloadOverItsLimitLeavesNoFile) {
  fs::path target = dir_ / "video.mp4";
  // The limit of 1048576 bytes lies above the few kilobytes sent but below the 4194304 unpacked,
  // so the download fails only if unpacked bytes are counted.
  HttpRequest r = Http::Download(Url("/bomb"), target.string(), {}, 10.0f, size_t{1} << 20);
  ASSERT_TRUE(Await(r));
  EXPECT_FALSE(r.response().ok);
  EXPECT_NE(r.response().error.find("larger than the"), std::string::npos) << r.response().error;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

}  // namespace
