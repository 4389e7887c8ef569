// Registers the two scenes of the game. "Game" prepares its art and sounds a few items per frame
// (so the loading bar shows real progress), then builds its objects part by part.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/run_context.h"
#include "platform/core/scene.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "play/event_trigger_ex.h"
#include "scenes/game_scene_parts.h"
#include "scenes/loading_scene.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"

namespace {
// Sprites rasterised per loading frame: small enough to keep the bar moving.
constexpr size_t kArtPerStep = 6;
// Long enough for the first screen's frames, short next to a player's first tap.
constexpr float kWarmAfterSeconds = 0.25f;

// The screens of this run's game scene.
struct ListedScreensState {
  std::vector<Ref<GameObject>> screens;
};
std::vector<Ref<GameObject>>& ListedScreens() { return RunContext::Get<ListedScreensState>().screens; }

// Rasterising is most of a headless start's work and each sprite is independent, so worker threads
// draw them while the loading frames hand the finished ones to the sprite library in list order (a
// window only sizes them here: they are drawn when first shown, or warmed into the cache after).
class ArtBatch {
 public:
  explicit ArtBatch(const std::vector<ArtItem>& items)
      : items_(items), sprites_(items.size()), ready_(items.size()) {
    for (size_t i = 0; i < items_.size(); ++i) ready_[i] = SpriteLibrary::Has(items_[i].name);
#ifndef __EMSCRIPTEN__  // the page has no threads: Publish draws each item itself
    unsigned cores = std::thread::hardware_concurrency();
    const unsigned workers = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
    for (unsigned w = 0; w < workers; ++w) workers_.emplace_back([this] { Work(); });
#endif
  }
  ~ArtBatch() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    for (auto& t : workers_) t.join();
  }
  // Waits for items [first, end) and registers them (main thread).
  void Publish(size_t first, size_t end) {
    std::unique_lock lock(mutex_);
    for (size_t i = first; i < end && i < items_.size(); ++i) {
      if (workers_.empty() && !ready_[i]) {
        if (!SpriteLibrary::Has(items_[i].name)) sprites_[i] = Draw(items_[i]);
        ready_[i] = 1;
      }
      done_.wait(lock, [&] { return ready_[i] != 0; });
      // The loading scene may have drawn it meanwhile (the batch starts before that scene is
      // built): its sprite, texture and all, is the one kept.
      if (sprites_[i] && !SpriteLibrary::Has(items_[i].name)) SpriteLibrary::Add(items_[i].name, sprites_[i]);
      sprites_[i].reset();
    }
  }

 private:
  void Work() {
    for (;;) {
      size_t i;
      {
        std::lock_guard lock(mutex_);
        while (next_ < items_.size() && ready_[next_]) ++next_;
        if (stop_ || next_ >= items_.size()) return;
        i = next_++;
      }
      Sprite sprite = SpriteLibrary::Has(items_[i].name) ? nullptr : Draw(items_[i]);
      {
        std::lock_guard lock(mutex_);
        sprites_[i] = std::move(sprite);
        ready_[i] = 1;
      }
      done_.notify_all();
    }
  }
  static Sprite Draw(const ArtItem& item) {
    return item.file.empty() ? SpriteLibrary::FromSvg(item.name, item.svg, item.width, item.height)
                             : SpriteLibrary::LoadSvgFile(item.name, item.file, item.width, item.height);
  }
  const std::vector<ArtItem>& items_;
  std::vector<Sprite> sprites_;
  std::vector<char> ready_;
  size_t next_ = 0;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
};

// The art of the scene and the batch drawing it during the current load, and the sounds being
// synthesised beside it (the loading scene's first frames are drawn meanwhile).
struct ArtLoad {
  std::vector<ArtItem> items;
  std::unique_ptr<ArtBatch> batch;
  std::thread sounds;
  ArtLoad() = default;
  ArtLoad(const ArtLoad&) = delete;
  ArtLoad& operator=(const ArtLoad&) = delete;
  ~ArtLoad() {
    if (sounds.joinable()) sounds.join();
  }
  void StartSounds() {
#ifndef __EMSCRIPTEN__
    if (!sounds.joinable()) sounds = std::thread(SynthesiseGameSounds);
#endif
  }
  // The clips are in the clip library once this returns.
  void FinishSounds() {
    if (sounds.joinable())
      sounds.join();
    else
      SynthesiseGameSounds();
  }
};

void BuildGameScene() {
  GameSceneRefs refs;
  refs.central = GameObject::Create(GameObject::Def{.name = "GameController", .tag = "GameController"});
  refs.canvas = GameObject::Create(GameObject::Def{.name = "Canvas", .ui = true});
  refs.canvas->AddComponent<Canvas>();
  refs.canvas->AddComponent<CanvasScaler>();
  RectOf(refs.canvas)->sizeDelta = {1080.0f, 1920.0f};
  refs.world = GameObject::Create(GameObject::Def{.name = "World"});
  refs.templates = GameObject::Create(GameObject::Def{.name = "Templates", .active = false});

  BuildPlayObjects(refs);
  BuildScreens(refs);
  BuildProgressionPanels(refs);
  BuildServices(refs);
  BuildPauseCard(refs);
  WireGameScene(refs);

  // Art not drawn yet is rasterised into the cache once the first screen is up, in the background.
  refs.uiManager->Invoke([] { SpriteLibrary::WarmCache(); }, kWarmAfterSeconds);

  auto& listed = ListedScreens();
  listed.clear();
  for (GameObject* screen : refs.screens) listed.emplace_back(screen);
}
}  // namespace

void RegisterGameScenes() {
  auto art = std::make_shared<ArtLoad>();
  // Nothing reads the clip library before the game scene's last step waits for the sounds.
  SceneManager::Register("Loading", SceneDef{.steps = {}, .build = [art] {
                                               art->StartSounds();
                                               BuildLoadingScene();
                                             }});

  ListPlayArt(art->items);
  ListScreensArt(art->items);
  ListProgressionArt(art->items);
  ListServicesArt(art->items);
  // Drawing starts now, while the loading screen builds; the loading frames collect the sprites.
  art->batch = std::make_unique<ArtBatch>(art->items);
  SceneDef game;
  for (size_t first = 0; first < art->items.size(); first += kArtPerStep)
    game.steps.push_back([art, first] {
      if (first == 0 && !art->batch) art->batch = std::make_unique<ArtBatch>(art->items);  // a later load
      if (!art->batch) return;
      art->batch->Publish(first, first + kArtPerStep);
      if (first + kArtPerStep >= art->items.size()) art->batch.reset();
    });
  game.steps.push_back([art] { art->FinishSounds(); });
  game.build = BuildGameScene;
  SceneManager::Register("Game", std::move(game));
}

std::vector<std::string> VisibleScreenNames() {
  std::vector<std::string> names;
  for (const Ref<GameObject>& screen : ListedScreens())
    if (GameObject* s = screen.Get(); s && s->activeInHierarchy()) names.push_back(s->name);
  return names;
}

namespace {
void AddPressEffect(GameObject* o) {
  // A button whose own scale is animated (a pulse, a pop-in) would fight the press effect.
  if (o->GetComponent<Button>() && !o->GetComponent<UIAnimation>() && !o->GetComponent<EventTriggerEx>())
    o->AddComponent<EventTriggerEx>();
  for (auto& child : o->transform()->OwnedChildren()) AddPressEffect(child.get());
}
}  // namespace

// Every part has wired its own references by now; what is left spans all of them: the press
// effect on the interface's buttons.
void WireGameScene(GameSceneRefs& refs) {
  if (refs.canvas) AddPressEffect(refs.canvas);
}
