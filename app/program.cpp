// One run of the game: settings, engine, the first scene, then the window loop, a script, the bot
// or a short headless demo run.
#include "app/program.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/automation.h"
#include "app/demo_scene.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "scenes/game_scene_parts.h"

namespace {

// A headless run without a script or the bot shows the first scene for this long, then writes a
// screenshot into the data folder, so `fruitspin --headless` has something to show for itself.
constexpr float kHeadlessShowSeconds = 5.0f;

// The game's loading scene, which loads the game scene; --scene picks another (such as "Demo").
constexpr const char* kFirstScene = "Loading";

std::string firstScene = kFirstScene;

// False (with one line on standard error) when no scene of that name is registered.
bool StartFirstScene() {
  SceneManager::LoadScene(firstScene);
  Engine::Get().RunFrame();  // the switch happens at the end of a frame; the script sees the scene
  if (SceneManager::ActiveScene()->name() == firstScene) return true;
  std::cerr << "fruitspin: there is no scene named " << firstScene << "\n";
  return false;
}

void RunGameSeconds(float seconds) {
  const float end = Time::time + seconds;
  while (Time::time < end && !Engine::Get().QuitRequested()) Engine::Get().RunFrame();
}

int RunScript(std::istream& script) {
  ScriptRunner runner(std::cout, std::cerr);
  return runner.Run(script, StartFirstScene);
}

int RunAutoplay(const CommandLine& cl) {
  if (!StartFirstScene()) return 1;
  if (const auto& bot = Automation::Autoplay()) return bot(cl.autoplayLevels);
  std::cout << "fruitspin: this build has no autoplay bot; showing the first scene for a few seconds instead"
            << std::endl;
  RunGameSeconds(kHeadlessShowSeconds);
  return 0;
}

int RunHeadlessShow() {
  if (!StartFirstScene()) return 1;
  RunGameSeconds(kHeadlessShowSeconds);
  const std::string shot = Device::PersistentDataPath() + "/screenshot.png";
  ScreenCapture::CaptureScreenshot(shot);
  Engine::Get().RunFrame();
  std::cout << "fruitspin: ran " << kHeadlessShowSeconds << " s headless; last frame written to " << shot
            << std::endl;
  return 0;
}

}  // namespace

int RunFruitSpin(const CommandLine& cl) {
  if (cl.headless) {
    // Before SDL starts: no window system and no sound card are needed.
    setenv("SDL_VIDEODRIVER", "dummy", /*overwrite=*/0);
    setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    Device::dryRun = true;  // addresses are recorded, no browser is started
  }

  std::ifstream scriptFile;
  if (!cl.script.empty() && cl.script != "-") {
    scriptFile.open(cl.script);
    if (!scriptFile) {
      std::cerr << "fruitspin: cannot open the script " << cl.script << "\n";
      return 2;
    }
  }

  std::string error;
  const std::string assets = Resources::DefaultAssetsDir();
  if (!Settings::Load(assets + "/build_settings.json", cl.settingsFile, error)) {
    std::cerr << "fruitspin: " << error << "\n";
    return 1;
  }

  EngineConfig config;
  config.headless = cl.headless;
  config.width = cl.width;
  config.height = cl.height;
  config.dataDir = cl.dataDir.empty() ? Device::PersistentDataPath() : cl.dataDir;
  config.assetsDir = assets;
  config.audio = !cl.headless;
  config.softwareRenderer = cl.softwareRenderer;
  if (!Engine::Get().Init(config)) return 1;  // Init has written the one line that says why

  if (cl.seed) Random::Seed(*cl.seed);
  if (cl.date) Clock::SetToday(*cl.date);

  RegisterDemoScene();
  RegisterGameScenes();
  RegisterGameAutomation();
  RegisterLayoutAutomation();
  RegisterServicesAutomation();

  if (!cl.scene.empty()) firstScene = cl.scene;
  // Without a display the engine falls back to the headless back end: then this run is headless.
  const bool headless = cl.headless || Engine::Get().Config().headless;
  if (headless) Device::dryRun = true;
  int status = 0;
  if (!cl.script.empty())
    status = RunScript(cl.script == "-" ? std::cin : scriptFile);
  else if (cl.autoplayLevels > 0)
    status = RunAutoplay(cl);
  else if (headless)
    status = RunHeadlessShow();
  else if (!StartFirstScene())
    status = 1;
  else
    Engine::Get().Run();
  Engine::Get().Shutdown();
  return status;
}
