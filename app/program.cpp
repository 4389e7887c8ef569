// One run of the game: settings, engine, the first scene, then the window loop, a script, the bot
// or a short headless demo run.
#include "app/program.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/demo_scene.h"
#include "app/script_runner.h"
#include "app/session_bus.h"
#include "platform/backend/window_place.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/i18n/translations.h"
#include "platform/net/outside_text.h"
#include "platform/store/data_folder.h"
#include "platform/store/preference_store.h"
#include "platform/store/save_notice.h"
#include "play/player_record.h"
#include "scenes/game_scene_parts.h"
#include "scenes/loading_scene.h"

namespace {

// A headless run without a script or the bot shows the first scene for this long, then writes a
// screenshot into the data folder, so `fruitspin --headless` has something to show for itself.
constexpr float kHeadlessShowSeconds = 5.0f;

// The game's loading scene, which loads the game scene; --scene picks another (such as "Demo").
constexpr const char* kFirstScene = "Loading";

std::string firstScene = kFirstScene;

// How much of a name from the command line an error line echoes.
constexpr size_t kEchoChars = 200;
// --language for this run, else the player's choice in the settings, else the system's.
void ChooseLanguage(const std::string& asked) {
  std::string code = asked;
  if (code.empty()) code = PlayerPrefs::GetString(PlayerRecord::kLanguage);
  if (code.empty()) code = Translations::BestMatch(Translations::SystemWishes());
  Translations::Use(code);
}

// False (with one line on standard error) when no scene of that name is registered.
bool StartFirstScene() {
  SceneManager::LoadScene(firstScene);
  Engine::Get().RunFrame();  // the switch happens at the end of a frame; the script sees the scene
  if (SceneManager::ActiveScene()->name() == firstScene) return true;
  std::cerr << "fruitspin: there is no scene named " << OutsideText::ForLog(firstScene, kEchoChars) << "\n";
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

// A headless run ends on SIGINT the way it does on SIGTERM (the headless back end turns that into
// a clean quit, which saves): without this, SDL's own SIGINT handler posts a quit event that a
// headless run never reads, and Ctrl-C is ignored.
extern "C" void OnInterrupt(int) { std::raise(SIGTERM); }

// `save-status`: whether the record could be saved, and what the player was told.
CommandResult SaveStatus(const std::vector<std::string>& args) {
  if (!args.empty()) return CommandResult::Error("usage: save-status");
  // The file may be written and still not kept (a web page's copy to the browser's storage).
  std::string error = PlayerPrefs::Current()->LastSaveError();
  if (error.empty() && SaveNotice::Failing()) error = SaveNotice::Reason();
  return CommandResult::Value({{"saving", error.empty()},
                               {"error", error},
                               {"noticeShown", SaveNotice::TimesShown()},
                               {"notice", SaveNotice::Message()}});
}

}  // namespace

int RunFruitSpin(const CommandLine& cl) {
  // The browser the game opens gets the player's environment, not the tweaks below (once a
  // process: a second run in it would otherwise keep the first one's).
  static const bool kept = (Device::KeepStartEnvironment(), true);
  (void)kept;
  SessionBus::RefuseAutolaunch();
  if (cl.headless) {
    // Before SDL starts: no window system and no sound card are needed.
    setenv("SDL_VIDEODRIVER", "dummy", /*overwrite=*/0);
    setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    Device::dryRun = true;  // addresses are recorded, no browser is started
  } else {
    // Mesa's CPU rasteriser starts a drawing thread per core. One holds 60 frames a second of a
    // live stage at 1080x1920 (8 ms, p99 9 ms) and spends the least CPU: every extra thread costs
    // handing tiles about (three: idle start menu ~25 % more CPU, a 1080x1920 stage ~50 % more).
    // Set before any thread starts; a player's own setting wins.
    setenv("LP_NUM_THREADS", "1", /*overwrite=*/0);
    // The game reads keys, never typed text, so X11's compose table (some 6,000 lines the input
    // method parses while video starts, ~17 ms of a start) is left empty.
    setenv("XCOMPOSEFILE", "/dev/null", /*overwrite=*/0);
    // The window's class names the desktop entry (fruitspin.desktop), whatever the binary is
    // called. SDL reads it from the environment, which is only changed before threads start.
    setenv("SDL_VIDEO_X11_WMCLASS", "fruitspin", /*overwrite=*/0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "fruitspin", /*overwrite=*/0);
  }

  std::ifstream scriptFile;
  if (!cl.script.empty() && cl.script != "-") {
    struct stat st {};
    if (::stat(cl.script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::cerr << "fruitspin: the script " << OutsideText::ForLog(cl.script, kEchoChars)
                << " is a folder; pass a file of commands\n";
      return 1;
    }
    scriptFile.open(cl.script);
    if (!scriptFile) {
      std::cerr << "fruitspin: cannot open the script " << OutsideText::ForLog(cl.script, kEchoChars) << " ("
                << std::strerror(errno) << ")\n";
      return 1;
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
  // One game per data folder: two would save over each other's record. Held until the run ends.
  DataFolderLock lock;
  switch (lock.Acquire(config.dataDir, error)) {
    case DataFolderLock::Result::Locked:
      break;
    case DataFolderLock::Result::Busy:
      std::cerr << "another Fruit Spin is using " << config.dataDir << "\n";
      return 1;
    case DataFolderLock::Result::Failed:
      std::cerr << "fruitspin: cannot use the data folder " << config.dataDir << " (" << error
                << "); pass a writable folder with --data-dir\n";
      return 1;
  }
  config.assetsDir = assets;
  config.audio = !cl.headless;
  config.softwareRenderer = cl.softwareRenderer;
  // A window asked for by size opens at that size and is not remembered.
  if (!cl.headless && !cl.windowGiven) config.windowPlaceFile = WindowPlaces::DefaultFile();
  if (cl.scene.empty()) config.firstArt = LoadingSceneArt();
  if (!Engine::Get().Init(config)) return 1;  // Init has written the one line that says why

  if (cl.seed) Random::Seed(*cl.seed);
  if (cl.date) Clock::SetToday(*cl.date);
  ChooseLanguage(cl.language);

  RegisterDemoScene();
  RegisterGameScenes();
  RegisterGameAutomation();
  RegisterLayoutAutomation();
  RegisterLanguageAutomation();
  RegisterServicesAutomation();
  Automation::Register("save-status", SaveStatus);

  if (!cl.scene.empty()) firstScene = cl.scene;
  // Without a display the engine falls back to the headless back end: then this run is headless.
  const bool headless = cl.headless || Engine::Get().Config().headless;
  if (headless) Device::dryRun = true;
  auto previousInterrupt = headless ? std::signal(SIGINT, OnInterrupt) : SIG_ERR;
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
  if (previousInterrupt != SIG_ERR) std::signal(SIGINT, previousInterrupt);
  // Stopped by the player (Ctrl-C, SIGTERM, the window closed) rather than by a fault of its own.
  const bool stopped = Engine::Get().QuitRequested();
  Engine::Get().Shutdown();
  // A bot run the player stopped ends well when what it played is saved.
  if (cl.autoplayLevels > 0 && stopped) status = Engine::Get().ShutdownSaved() ? 0 : 1;
  Translations::Use("en");  // the next run in this process chooses again
  return status;
}
