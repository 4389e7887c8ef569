// Test fixture for the services: a headless engine on a fresh data folder with a small scene
// holding the real service objects (the game's BuildServices with no game screens), demo
// networks that answer at once, the device online, and helpers to run frames and read the log.
//
//   class MediationTest : public ServicesFixture {
//     void Configure() override { Settings::Set("FAN_fill_rate", 0.0); }
//   };
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/social.h"
#include "scenes/game_scene_parts.h"
#include "services/ads_network/admob_controller.h"
#include "services/ads_network/fan_controller.h"
#include "services/ads_network/unity_ads_controller.h"
#include "services/services/ads_controller.h"
#include "services/services/service_controller.h"

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fruitspin-services-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir = pattern;
    Log::SetQuiet(true);
    Log::SetSink([this](bool isError, std::string_view line) {
      logLines_.push_back((isError ? "ERROR: " : "") + std::string(line));
    });
    Device::dryRun = true;
    Device::SetReachabilityOverride(true);
    std::string error;
    ASSERT_TRUE(Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", "", error)) << error;
    for (const char* key : {"ADMOB", "FAN", "UNITY"}) Settings::Set(std::string(key) + "_load_delay", 0.0);
    Configure();
    if (startInSetUp) StartServices();
  }
  // Starts the engine and the services' scene (SetUp does it unless startInSetUp is false).
  void StartServices() {
    EngineConfig config;
    config.headless = true;
    config.width = 180;
    config.height = 320;
    config.dataDir = dataDir;
    config.assetsDir = assetsDir;
    config.audio = false;
    ASSERT_TRUE(Engine::Get().Init(config));
    running_ = true;
    SceneManager::Register("ServicesTest", SceneDef{.steps = {}, .build = [this] {
                                                      GameSceneRefs refs;
                                                      BuildServices(refs);
                                                      BuildExtra();
                                                    }});
    SceneManager::LoadScene("ServicesTest");
    RunFrames(2);
    ASSERT_NE(ads(), nullptr);
  }
  void TearDown() override {
    DemoAds::Network::DrainWorker();
    if (running_) Engine::Get().Shutdown();
    running_ = false;
    Device::SetReachabilityOverride(std::nullopt);
    Log::SetSink({});
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }

  // Runs with the build settings loaded, before the scene is built: change settings here.
  virtual void Configure() {}
  // Runs inside the scene's build, after the service objects exist: add test objects here.
  virtual void BuildExtra() {}

  void RunFrames(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Engine::Get().RunFrame();
      // What the ADMOB worker reported lands before the next frame, as it would in time on a device.
      DemoAds::Network::DrainWorker();
    }
  }
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f))); }
  // Runs frames until `done` holds (true) or `maxSeconds` of game time pass (false).
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 10.0f) {
    const float end = Time::time + maxSeconds;
    while (!done()) {
      if (Time::time > end) return false;
      RunFrames(1);
    }
    return true;
  }
  // Runs frames until `done` holds or `realSeconds` of wall time pass (for real servers).
  bool WaitFor(const std::function<bool()>& done, double realSeconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // One long frame so the game clock reaches `time`, then one ordinary frame.
  void AdvanceClockTo(float time) {
    const float gap = time - Time::time - 1.0f / 60.0f;
    if (gap > 0) {
      Engine::Get().SetFrameTime(gap);
      RunFrames(1);
      Engine::Get().SetFrameTime(1.0f / 60.0f);
    }
    RunFrames(1);
  }

  bool Logged(const std::string& fragment) const { return CountLogged(fragment) > 0; }
  int CountLogged(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : logLines_)
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }
  void ClearLog() { logLines_.clear(); }

  Tolvane::Services::AdsController* ads() const { return Tolvane::Services::AdsController::instance; }
  Tolvane::Services::ServiceController* hub() const { return Tolvane::Services::ServiceController::instance; }
  Tolvane::AdsNetwork::AdmobController* admob() const { return ads() ? ads()->Admob() : nullptr; }
  Tolvane::AdsNetwork::FanController* fan() const {
    return ads() ? ads()->FacebookAudienceNetwork() : nullptr;
  }
  Tolvane::AdsNetwork::UnityAdsController* unity() const { return ads() ? ads()->UnityAds() : nullptr; }

  std::string dataDir;
  std::string assetsDir = FRUITSPIN_SOURCE_DIR "/assets";  // a test may point it at its own copy
  std::vector<std::string> logLines_;
  bool running_ = false;
  bool startInSetUp = true;
};

// An event that counts how often it ran.
struct Counted {
  int runs = 0;
  AdEvent Event() {
    return MakeEvent([this] { ++runs; });
  }
};
