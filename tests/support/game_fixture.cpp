// The game test fixture, linked into the game, services and end-to-end test programs; the game's
// scene registration comes in through the header.
#include "tests/support/game_fixture.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/script_runner.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace fs = std::filesystem;

namespace {
// Runs the real game in the test process, headless and silent, and moves it on only when a helper
// runs an engine frame. SetUp prepares the data folder and the log capture, then StartGame brings
// up settings, engine, random seed, date and scene in that order, and TearDown undoes this. Input
// helpers queue mouse events and then run frames so the game can take them in. Lookups read the
// active scene or the static preference store, so what they return can change with each frame.
constexpr float kFrame = 1.0f / 60.0f;

void Walk(GameObject* o, const std::function<void(GameObject*)>& fn) {
  // A destroyed object hides its whole subtree from the walk, so no lookup returns one that is on
  // its way out.
  if (o->IsDestroyed()) return;
  fn(o);
  for (auto& child : o->transform()->OwnedChildren()) Walk(child.get(), fn);
}
void WalkScene(const std::function<void(GameObject*)>& fn) {
  Scene* scene = SceneManager::ActiveScene();
  if (!scene) return;
  for (auto& root : scene->Roots())
    if (root) Walk(root.get(), fn);
}
Vec2 ScreenCentre(const GameObject& obj) {
  if (const auto* rect = dynamic_cast<const RectTransform*>(obj.transform()))
    return Camera::CanvasToScreen(rect->CanvasRect().Center());
  return Camera::WorldToScreen(obj.transform()->Position());
}
}  // namespace

void GameFixture::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "fruitspin-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a temporary data folder";
  dataDir = pattern;
  Log::SetQuiet(true);
  // The sink holds this fixture, so TearDown has to replace it before the fixture is gone.
  Log::SetSink([this](bool isError, std::string_view line) {
    logLines_.push_back((isError ? "ERROR: " : "") + std::string(line));
  });
  Device::dryRun = true;
  StartGame();
}

void GameFixture::TearDown() {
  // The game stops first, so its last log lines still reach the sink and nothing it saves on
  // shutdown comes after the folder is removed.
  StopGame();
  Log::SetSink({});
  // With an error code remove_all does not throw on a file system error, and an empty dataDir
  // means that mkdtemp failed and there is nothing to remove.
  std::error_code ec;
  if (!dataDir.empty()) fs::remove_all(dataDir, ec);
}

void GameFixture::StartGame() {
  std::string error;
  Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", "", error);
  EngineConfig config;
  config.headless = true;
  // A small surface keeps the software renderer's share of each frame low.
  config.width = screenWidth;
  config.height = screenHeight;
  config.dataDir = dataDir;
  config.assetsDir = FRUITSPIN_SOURCE_DIR "/assets";
  config.audio = false;
  ASSERT_TRUE(Engine::Get().Init(config)) << "the headless engine did not start";
  // Set only once Init has succeeded, so StopGame never shuts down an engine that did not start.
  running_ = true;
  AudioDevice::TakePlayedLog();  // each test hears only its own sounds
  Random::Seed(seed);
  Clock::SetToday(today);
  if (registerScenes_) registerScenes_();
  BeforeStart();
  SceneManager::LoadScene("Game");
  Engine::Get().RunFrame();  // the scene is built at the end of this frame
  Engine::Get().RunFrame();  // and starts in this one
  ASSERT_NE(GameController::Instance, nullptr) << "the game scene has no GameController";
}

void GameFixture::StopGame() {
  // A test may stop the game itself; the call from TearDown then does nothing.
  if (!running_) return;
  Engine::Get().Shutdown();
  running_ = false;
}

void GameFixture::Relaunch() {
  StopGame();
  StartGame();
}

void GameFixture::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Engine::Get().RunFrame();
}

void GameFixture::RunSeconds(float seconds) {
  // The small subtraction keeps float error from adding a frame: 0.5 s gives 30 frames even if the
  // quotient lands just above 30, while 0.51 s gives 30.6 and rounds up to 31.
  RunFrames(static_cast<int>(std::ceil(seconds / kFrame - 1e-3f)));
}

bool GameFixture::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  const int frames = static_cast<int>(std::ceil(maxSeconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Engine::Get().RunFrame();
  }
  // The last frame may have met the condition, so it is tested once more; with maxSeconds 0 this
  // is the only test.
  return done();
}

// The same widget the automation's `tap` would pick.
GameObject* GameFixture::Widget(const std::string& name) const { return ScriptRunner::FindVisible(name); }

GameObject* GameFixture::Object(const std::string& name) const {
  GameObject* found = nullptr;
  WalkScene([&](GameObject* o) {
    if (!found && o->name == name) found = o;
  });
  return found;
}

bool GameFixture::Visible(const std::string& name) const { return Widget(name) != nullptr; }

bool GameFixture::Active(const std::string& name) const {
  bool found = false;
  WalkScene([&](GameObject* o) { found = found || (o->name == name && o->activeInHierarchy()); });
  return found;
}

namespace {
bool Within(const GameObject* inner, const GameObject* outer) {
  for (const Transform* t = inner->transform(); t; t = t->Parent())
    if (t->gameObject() == outer) return true;
  return false;
}
std::string NameOf(const GameObject* o) { return o ? "\"" + o->name + "\"" : "nothing"; }
}  // namespace

::testing::AssertionResult GameFixture::Tap(const std::string& name) {
  GameObject* w = Widget(name);
  if (!w) return ::testing::AssertionFailure() << "\"" << name << "\" is not visible to tap";
  const Ref<GameObject> widget(w);
  const int pressesBefore = EventSystem::Presses();
  Vec2 at = ScreenCentre(*w);
  Input::QueueMouseMove(at);
  Input::QueueMouse(0, true, at);
  RunFrames(1);
  // Read at the press: the tap may close the screen it was on, and the objects with it.
  GameObject* took = EventSystem::Presses() > pressesBefore ? EventSystem::LastPressed() : nullptr;
  const bool landed = took && widget.Get() && (Within(took, w) || Within(w, took));
  const std::string tookName = NameOf(took);
  Input::QueueMouse(0, false, at);
  RunFrames(1);
  if (!landed)
    return ::testing::AssertionFailure() << "tapped \"" << name << "\" but " << tookName << " took the press";
  // A widget that acts on its press (an ad's skip) may be gone before the release: no click then.
  const bool clicked = EventSystem::LastClicked() == took;
  return ::testing::AssertionSuccess()
         << "\"" << name << "\" took the press" << (clicked ? " and the click" : "");
}

void GameFixture::PressKey(const std::string& key) {
  Input::QueueKey(key, true);
  RunFrames(1);
  Input::QueueKey(key, false);
  RunFrames(1);
}

bool GameFixture::ShowDemoAd(DemoAds::Format format) {
  Settings::Set("UNITY_load_delay", 0.0);
  DemoAds::Network& unity = DemoAds::Network::Get("UNITY");
  bool loaded = false;
  unity.Load(format, "demo-unity", [&](bool ok, const std::string&) { loaded = ok; });
  if (!RunUntil([&] { return loaded; }, 2)) return false;
  return format == DemoAds::Format::Rewarded ? unity.ShowRewarded(nullptr, nullptr)
                                             : unity.ShowInterstitial(nullptr);
}

void GameFixture::TapAt(Vec2 canvasPoint) {
  Vec2 at = Camera::CanvasToScreen(canvasPoint);
  Input::QueueMouseMove(at);
  Input::QueueMouse(0, true, at);
  RunFrames(1);
  Input::QueueMouse(0, false, at);
  RunFrames(1);
}

std::string GameFixture::TextOf(const std::string& name) const {
  GameObject* w = Widget(name);
  if (!w) w = Object(name);
  if (!w) return "";
  Text* t = w->GetComponentInChildren<Text>(true);
  return t ? t->text : "";
}

int GameFixture::PrefInt(const std::string& key, int def) const { return PlayerPrefs::GetInt(key, def); }
float GameFixture::PrefFloat(const std::string& key, float def) const {
  return PlayerPrefs::GetFloat(key, def);
}
std::string GameFixture::PrefString(const std::string& key, const std::string& def) const {
  return PlayerPrefs::GetString(key, def);
}
bool GameFixture::HasPref(const std::string& key) const { return PlayerPrefs::HasKey(key); }

Initialization* GameFixture::init() const { return game() ? game()->initialization : nullptr; }

int GameFixture::FruitCount() const {
  return static_cast<int>(GameObject::FindGameObjectsWithTag("Fruit").size());
}

bool GameFixture::WaitUntilThrowable(float maxSeconds) {
  return RunUntil([this] { return game() && game()->isPlaying && game()->canThrow && FruitCount() > 0; },
                  maxSeconds);
}

// Lines from before a Relaunch stay in the list, so a match may come from an earlier launch in the
// same test.
bool GameFixture::Logged(const std::string& fragment) const {
  for (const auto& line : logLines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}
