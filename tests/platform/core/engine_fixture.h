// A headless engine per test, in a fresh data folder, plus a component that records what the
// engine calls on it. Shared by the core and routine tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

// Events in the order the engine produced them, as "id:Call" strings.
using EventLog = std::vector<std::string>;

class Recorder : public ComponentOf<Recorder> {
 public:
  Recorder() = default;
  Recorder(EventLog* log, std::string id) : log_(log), id_(std::move(id)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override {
    if (recordFixed) Note("FixedUpdate");
  }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const std::string& what) {
    if (log_) log_->push_back(id_ + ":" + what);
  }
  EventLog* log_ = nullptr;
  std::string id_;
  bool recordFixed = false;  // off by default: fixed steps come and go with the frame time
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("fruitspin-core-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    Log::SetQuiet(true);
    ASSERT_TRUE(Engine::Get().Init(Config()));
  }
  // A silent headless engine on this test's data folder.
  EngineConfig Config() const {
    EngineConfig config;
    config.headless = true;
    config.dataDir = dataDir_.string();
    config.audio = false;
    return config;
  }
  void TearDown() override {
    Engine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    Log::SetQuiet(false);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }
  // Entries of the log that mention `what`, in order.
  static EventLog Only(const EventLog& log, const std::string& what) {
    EventLog out;
    for (auto& e : log)
      if (e.find(what) != std::string::npos) out.push_back(e);
    return out;
  }
  // The log without the calls every frame makes (Start, Update, LateUpdate).
  static EventLog WithoutFrameCalls(const EventLog& log) {
    EventLog out;
    for (auto& e : log) {
      auto call = e.substr(e.find(':') + 1);
      if (call != "Start" && call != "Update" && call != "LateUpdate") out.push_back(e);
    }
    return out;
  }
  std::filesystem::path dataDir_;
  // Recorders log here; it outlives them, as they log again when TearDown shuts the engine down.
  EventLog log;
};
