// The game's automation commands: `state` (a snapshot of the level in progress), `autoplay`
// (a bot that throws when a fruit lies in the weapon's path), and the --autoplay demo run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "app/script_runner.h"
#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/run_local.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider2d.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_visibility.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "play/throw_path.h"
#include "play/trajectory_creation.h"
#include "play/tray_animation.h"
#include "scenes/game_scene_parts.h"
#include "screens/ui_manager.h"

namespace {

using nlohmann::json;

enum class BotMode { Off, On, Miss };

// Seconds between two taps of the menu driver, so a screen has time to open.
constexpr float kMenuTapInterval = 0.5f;
// Game seconds "miss" waits for a clear way past the blade before it lets a throw cut one more fruit.
constexpr float kLongestMissWait = 0.75f;
// Game time allowed per level before the --autoplay run gives up.
constexpr float kSecondsPerLevel = 240.0f;
// Widgets the menu driver taps when a finger could reach them, first match wins: close an ad,
// claim the daily bonus, close offers, start the level, move on after a win or a bonus spin,
// give up a lost level.
constexpr const char* kMenuPath[] = {"adClose",         "buttonClaim", "buttonCloseRate",
                                     "buttonNextLevel", "buttonSpin",  "buttonNext",
                                     "btnSkip",         "btnMenu",     "Play"};

int ShownCat() {
  GameController* gc = GameController::Instance;
  UIManager* ui = gc ? gc->uiManager : nullptr;
  if (!ui) return -1;
  for (size_t i = 0; i < ui->cats.size(); ++i)
    if (ui->cats[i] && ui->cats[i]->gameObject()->activeInHierarchy()) return static_cast<int>(i);
  return -1;
}

int FruitOnField() { return static_cast<int>(GameObject::FindGameObjectsWithTag("Fruit").size()); }

json State() {
  json j;
  j["level"] = PlayerPrefs::GetInt(PlayerRecord::kLevel, 0);
  j["coins"] = PlayerPrefs::GetInt(PlayerRecord::kCoins, 0);
  j["weapon"] = PlayerRecord::SelectedWepon();
  GameController* gc = GameController::Instance;
  j["scene"] = SceneManager::ActiveScene() ? SceneManager::ActiveScene()->name() : "";
  if (gc) {
    j["stage"] = gc->currentPlay;
    j["life"] = gc->life;
    j["currentPoint"] = gc->currentPoint;
    j["fruitsDestroyed"] = gc->fruitsDestroyed;
    j["coinReceived"] = gc->coinReceived;
    j["isPlaying"] = gc->isPlaying;
    j["canThrow"] = gc->canThrow;
    j["canContinue"] = gc->canContinue;
  }
  j["fruitsOnTray"] = FruitOnField();
  j["screens"] = VisibleScreenNames();
  j["cat"] = ShownCat();
  j["time"] = Time::time.get();
  if (gc && gc->tray && gc->tray->transform()->ChildCount() > 0)
    j["trayRotation"] = gc->tray->transform()->GetChild(0)->Rotation();
  const Engine& engine = Engine::Get();
  j["paused"] = engine.Paused() ? "application" : engine.PlayPaused() ? "play" : "no";
  j["fullScreen"] = engine.backend() && engine.backend()->IsFullScreen();
  return j;
}

// The horizontal extent of a collider's outline.
void Extent(const Collider2D& c, float& lo, float& hi) {
  lo = std::numeric_limits<float>::max();
  hi = std::numeric_limits<float>::lowest();
  for (Vec2 p : c.WorldPolygon()) {
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
}

// The bot. It lives on an object that survives scene loads, watches every frame, and throws
// (GameController.Play, as a tap on "TouchArea" does) when the aim is right for its mode.
class AutoplayBot : public ComponentOf<AutoplayBot> {
 public:
  static inline RunLocal<BotMode> mode{BotMode::Off};
  static inline RunLocal<bool> driveMenus{false};   // --autoplay: also taps through the menus
  static inline RunLocal<bool> printStages{false};  // --autoplay: one line per finished stage

  void Update() override {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    ReportStage(gc);
    if (mode == BotMode::Off) return;
    if (driveMenus) DriveMenus(gc);
    if (!gc->isPlaying || !gc->canThrow) {
      waitingSince_ = Time::time;
      return;
    }
    if (AimIsRight(gc)) {
      gc->Play();
      waitingSince_ = Time::time;
    }
  }

 private:
  bool wasPlaying_ = false;
  bool bonus_ = false;
  int stageLevel_ = 0;
  int lastStage_ = 0;
  int lastLife_ = 0;
  float lastMenuTap_ = -1000.0f;
  float waitingSince_ = 0.0f;  // game time since the weapon has been ready without a throw

  // Whether the aim is right for the mode: the flight is played ahead (ThrowPath), each fruit
  // turning with its tray, and a throw goes when some fruit overlaps the turning hit area well
  // ("on") or when every fruit stays clear of it with room to spare ("miss"). A full tray may
  // leave no clear way past the spinning blade: the longer "miss" has waited, the more fruit it
  // lets a throw cut (one after kLongestMissWait, two after twice that...), so it never stalls
  // and the fruit it leaves open ways past soon.
  bool AimIsRight(GameController* gc) {
    GameObject* wepon = gc->SelectedWeponObject();
    if (!wepon) return false;
    Transform* tray =
        gc->tray && gc->tray->transform()->ChildCount() > 0 ? gc->tray->transform()->GetChild(0) : nullptr;
    auto* spin = tray ? tray->gameObject()->GetComponent<TrajectoryCreation>() : nullptr;
    // A tray still growing in carries fruit too small to aim at.
    if (auto* grow = tray ? tray->gameObject()->GetComponent<TrayAnimation>() : nullptr;
        grow && grow->ratio < 1.0f)
      return false;
    const std::vector<GameObject*> fruit = GameObject::FindGameObjectsWithTag("Fruit");
    if (fruit.empty()) return false;
    const int allowedCuts = static_cast<int>((Time::time - waitingSince_) / kLongestMissWait);
    int near = 0, cuts = 0;
    for (GameObject* f : fruit) {
      auto* area = f->GetComponent<Collider2D>();
      if (!area) continue;
      float lo, hi;
      Extent(*area, lo, hi);
      const float radius = (hi - lo) / 2;
      const float gap = ThrowPath::Gap(*wepon, *f, tray, spin ? spin->speed : 0.0f);
      if (mode == BotMode::On && gap < -0.5f * radius) return true;
      if (mode != BotMode::Miss) continue;
      near += gap < 0.3f * radius + 0.1f;
      cuts += gap < 0.0f;
      if (cuts > allowedCuts) return false;
    }
    return mode == BotMode::Miss && (near == 0 || (allowedCuts > 0 && near <= allowedCuts));
  }

  void DriveMenus(GameController* gc) {
    if (gc->isPlaying || Time::time - lastMenuTap_ < kMenuTapInterval) return;
    for (const char* name : kMenuPath) {
      GameObject* w = ScriptRunner::FindVisible(name);
      if (!w) continue;
      if (auto* b = w->GetComponentInChildren<Button>(); b && !b->interactable) continue;
      Vec2 at = TapPointOf(*w);
      // Only what a finger would really reach: a panel shrunk away or covered is passed over.
      const std::vector<GameObject*> hits = EventSystem::RaycastAll(at);
      if (hits.empty() || !hits.front()->transform()->IsChildOf(w->transform())) continue;
      Input::QueueMouseMove(at);
      Input::QueueMouse(0, true, at);
      Input::QueueMouse(0, false, at);
      lastMenuTap_ = Time::time;
      return;
    }
  }

  void ReportStage(GameController* gc) {
    if (gc->isPlaying) {
      // Remembered while live: the level's completion replaces lives and stage in the same frame
      // that the last tray is cleared.
      if (!wasPlaying_) {
        stageLevel_ = gc->curLevel;
        bonus_ = !gc->tray || gc->tray->transform()->ChildCount() == 0;
      }
      lastStage_ = gc->currentPlay;
      lastLife_ = gc->life;
    } else if (printStages && wasPlaying_) {
      json line = {{"level", stageLevel_},
                   {"stage", bonus_ ? json("bonus") : json(lastStage_)},
                   {"lives", lastLife_},
                   {"fruitCut", gc->fruitsDestroyed},
                   {"coins", PlayerPrefs::GetInt(PlayerRecord::kCoins, 0)},
                   {"result", FruitOnField() > 0 && lastLife_ <= 0 ? "lost" : "cleared"}};
      std::cout << line.dump() << std::endl;
    }
    wasPlaying_ = gc->isPlaying;
  }
};

void EnsureBot() {
  if (GameObject::Find("AutoplayBot")) return;
  GameObject* bot = GameObject::Create("AutoplayBot");
  bot->AddComponent<AutoplayBot>();
  DontDestroyOnLoad(bot);
}

CommandResult AutoplayCommand(const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "on" && args[0] != "miss" && args[0] != "off"))
    return CommandResult::Error("usage: autoplay on|miss|off");
  AutoplayBot::mode = args[0] == "on" ? BotMode::On : args[0] == "miss" ? BotMode::Miss : BotMode::Off;
  EnsureBot();
  return CommandResult::Done();
}

int RunAutoplay(int levels) {
  AutoplayBot::mode = BotMode::On;
  AutoplayBot::driveMenus = true;
  AutoplayBot::printStages = true;
  EnsureBot();
  Engine& engine = Engine::Get();
  // Wait for the game scene, then play until `levels` more levels are complete.
  const float loadLimit = Time::time + 30.0f;
  // In a window the frames keep the window loop's pace; headless they run as fast as they can.
  while (!GameController::Instance && Time::time < loadLimit && !engine.QuitRequested())
    engine.RunPacedFrame();
  if (!GameController::Instance) {
    std::cerr << "fruitspin: the game scene did not start" << std::endl;
    return 1;
  }
  engine.RunPacedFrame();
  // 64 bits: the count must not overflow at the top of the level range.
  const int64_t first = PlayerRecord::Level();
  const int64_t target = first + levels;
  const float limit = Time::time + kSecondsPerLevel * static_cast<float>(levels);
  // The last level an int can name is never left, so the run ends once it is reached.
  while (PlayerRecord::Level() < std::min<int64_t>(target, INT32_MAX) && Time::time < limit &&
         !engine.QuitRequested())
    engine.RunPacedFrame();
  engine.RunPacedFrame();  // the last stage's line
  const int64_t done = PlayerRecord::Level() - first;
  std::cout << json{{"levelsCompleted", done},
                    {"level", PlayerRecord::Level()},
                    {"coins", PlayerPrefs::GetInt(PlayerRecord::kCoins, 0)},
                    // How fast it ran: in a window about 60 frames a second of real time.
                    {"frames", static_cast<int>(Time::frameCount)},
                    {"seconds", static_cast<double>(Time::realtimeSinceStartup)}}
                   .dump()
            << std::endl;
  AutoplayBot::mode = BotMode::Off;
  if (done < levels && PlayerRecord::Level() == INT32_MAX)
    std::cerr << "fruitspin: level " << INT32_MAX << " is the last level; no further level can be completed"
              << std::endl;
  else if (done < levels)
    std::cerr << "fruitspin: the bot stopped at level " << PlayerRecord::Level()
              << " with these screens showing: " << json(VisibleScreenNames()).dump() << std::endl;
  return done >= levels ? 0 : 1;
}

}  // namespace

void RegisterGameAutomation() {
  Automation::Register("state", [](const std::vector<std::string>& args) {
    if (!args.empty()) return CommandResult::Error("usage: state");
    json state = State();
    Automation::AddStateFields(state);
    return CommandResult::Value(state);
  });
  Automation::Register("autoplay", AutoplayCommand);
  Automation::SetAutoplay(RunAutoplay);
}
