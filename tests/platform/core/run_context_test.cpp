// Two engine runs in one process: whatever the first left in flight (an HTTP answer, a delayed
// call, an ad still loading, a registered command, a setting) never reaches the second.
#include "platform/core/run_context.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/automation/automation.h"
#include "platform/core/lifecycle.h"
#include "platform/core/run_local.h"
#include "platform/core/settings.h"
#include "platform/net/http.h"
#include "platform/sdk/demo_ads.h"
#include "tests/platform/core/engine_fixture.h"

using namespace std::chrono_literals;

namespace {

// State that belongs to a run. Its default of 0 makes a fresh instance easy to tell from one that
// was written to.
struct Counter {
  int value = 0;
};

TEST(RunContext, StateLastsUntilTheRunEnds) {
  RunContext::Get<Counter>().value = 7;
  EXPECT_EQ(RunContext::Get<Counter>().value, 7);
  const unsigned generation = RunContext::Generation();
  // Ending the run drops the stored Counter, so the next Get makes a new one with value 0, and the
  // generation moves on by exactly one.
  RunContext::End();
  EXPECT_EQ(RunContext::Get<Counter>().value, 0);
  EXPECT_EQ(RunContext::Generation(), generation + 1);
}

// A server whose one page answers only when the test lets it.
class HeldServer {
 public:
  HeldServer() {
    server_.set_tcp_nodelay(true);
    server_.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      // Runs on a server thread. The wait gives up the mutex, so Release can take it, and the 5 s
      // cap keeps a failed test from hanging.
      std::unique_lock lock(mutex_);
      asked_ = true;
      askedCv_.notify_all();
      releaseCv_.wait_for(lock, 5s, [this] { return released_; });
      res.set_content("from the first run", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to about a second (500 times 2 ms) for the listening thread, so that requests and a
    // later stop() meet a running server.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }
  ~HeldServer() {
    // The held handler must be let go first, or stopping and joining would wait for it. The join
    // is needed because destroying a joinable std::thread ends the process.
    Release();
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/held"; }
  bool WaitAsked() {
    std::unique_lock lock(mutex_);
    // The flag is tested as well as the signal, so a request that came before this call is not
    // missed. False means none came within 5 s.
    return askedCv_.wait_for(lock, 5s, [this] { return asked_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    releaseCv_.notify_all();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable askedCv_, releaseCv_;
  // Both flags are read and written under mutex_.
  bool asked_ = false, released_ = false;
};

class TwoRunsTest : public EngineTest {};

TEST_F(TwoRunsTest, NothingInFlightAtTheEndOfOneRunReachesTheNext) {
  HeldServer server;
  bool answered = false, timerRan = false, adLoaded = false;

  // The first run leaves all of this behind.
  Settings::Set("FAN_load_delay", 0.5);
  Automation::Register("first-run-only",
                       [](const std::vector<std::string>&) { return CommandResult::Done(); });
  Http::Get(server.Url(), [&](const HttpResponse&) { answered = true; });
  // Makes sure the server holds the request, so the transfer is truly in flight when the run ends.
  ASSERT_TRUE(server.WaitAsked());
  // The token lives until the end of the test, so an expired owner cannot be the reason the timer
  // stays silent.
  auto token = std::make_shared<bool>(true);
  Lifecycle::AddTimer(Lifecycle::gameClock + 0.5, token, [&] { timerRan = true; });
  DemoAds::Network& fan = DemoAds::Network::Get("FAN");
  fan.Initialize("demo-fan-app");
  fan.Load(DemoAds::Format::Interstitial, "demo-unit", [&](bool, std::string) { adLoaded = true; });
  Frames(2);
  Engine::Get().Shutdown();
  // The answer is let go only after the shutdown, so it can arrive only once the first run is
  // over.
  server.Release();

  // The second run: the answer, the timer and the ad's load would all be due by now.
  ASSERT_TRUE(Engine::Get().Init(Config()));
  DemoAds::Network::Get("FAN").Initialize("demo-fan-app");
  const auto until = std::chrono::steady_clock::now() + 300ms;
  // Real time must pass for the network thread and frames for the game clock, so the loop spends
  // both.
  while (std::chrono::steady_clock::now() < until) {
    Frames(10);
    std::this_thread::sleep_for(10ms);
  }
  Frames(120);
  EXPECT_FALSE(answered) << "an HTTP answer of the first run was delivered in the second";
  EXPECT_FALSE(timerRan) << "a delayed call of the first run ran in the second";
  EXPECT_FALSE(adLoaded) << "an ad load of the first run reported in the second";
  EXPECT_EQ(Http::InFlight(), 0);
  EXPECT_FALSE(Automation::Has("first-run-only"));
  // The fallback -1 comes back only if the setting is gone; a leaked one would give 0.5.
  EXPECT_EQ(Settings::GetNumber("FAN_load_delay", -1.0), -1.0);
}

// A value kept for the run (the clocks, the screen's size, a component's instance) is back to its
// first value in the next run, whatever the last one left in it.
TEST_F(TwoRunsTest, RunLocalValuesStartEachRunAtTheirFirstValue) {
  static RunLocal<int> page{0};
  static RunLocal<std::vector<int>> owned;
  int self = 0;
  static RunLocal<int*> instance{nullptr};
  page = 3;
  ++page;
  owned->push_back(7);
  instance = &self;
  Frames(30);
  EXPECT_EQ(page, 4);
  EXPECT_EQ(instance, &self);
  EXPECT_GT(Time::frameCount, 0);
  EXPECT_GT(Time::time, 0.0f);
  Engine::Get().Shutdown();

  EXPECT_EQ(page, 0);
  EXPECT_TRUE(owned->empty());
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(Time::frameCount, 0);
  EXPECT_EQ(Time::time, 0.0f);
  EXPECT_EQ(Lifecycle::gameClock, 0.0);
  ASSERT_TRUE(Engine::Get().Init(Config()));
  EXPECT_EQ(Time::frameCount, 0);
}

// A run ended on its own (RunContext::End, as the tests of the pads and the draw rate do) while
// objects made outside the engine still stand: the next run neither walks their components nor
// trips over them when it unloads the scene they are in.
TEST_F(TwoRunsTest, ObjectsOutlivingARunEndedOnItsOwnAreFreedByALaterRun) {
  Engine::Get().Shutdown();
  EventLog left;
  GameObject::Create("left behind")->AddComponent<Recorder>(&left, "old");
  ASSERT_FALSE(Only(left, "OnEnable").empty()) << "the component never ran, so this shows nothing";
  RunContext::End();

  ASSERT_TRUE(Engine::Get().Init(Config()));
  Frames(3);
  EXPECT_TRUE(Only(left, "Update").empty()) << "a component of an ended run was walked by the next";
  Engine::Get().Shutdown();
  EXPECT_EQ(Only(left, "OnDestroy"), EventLog{"old:OnDestroy"});
  ASSERT_TRUE(Engine::Get().Init(Config()));
}

}  // namespace
