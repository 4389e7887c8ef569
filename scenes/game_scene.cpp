// Registers the two scenes of the game. "Game" prepares its art and sounds a few items per frame
// (so the loading bar shows real progress), then builds its objects part by part.
#include <algorithm>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/game_scene_parts.h"
#include "scenes/loading_scene.h"

namespace {
// Sprites rasterised per loading frame: small enough to keep the bar moving.
constexpr size_t kArtPerStep = 6;

std::vector<Ref<GameObject>>& ListedScreens() {
  static std::vector<Ref<GameObject>> screens;
  return screens;
}

void Rasterise(const ArtItem& item) {
  if (SpriteLibrary::Has(item.name)) return;  // a later start of the scene reuses the art
  Sprite sprite = item.file.empty() ? SpriteLibrary::FromSvg(item.name, item.svg, item.width, item.height)
                                    : SpriteLibrary::LoadSvgFile(item.name, item.file, item.width, item.height);
  SpriteLibrary::Add(item.name, sprite);
}

void BuildGameScene() {
  GameSceneRefs refs;
  refs.central = GameObject::Create(GameObject::Def{.name = "GameController", .tag = "GameController"});
  refs.canvas = GameObject::Create(GameObject::Def{.name = "Canvas", .ui = true});
  refs.canvas->AddComponent<Canvas>();
  refs.canvas->AddComponent<CanvasScaler>();
  static_cast<RectTransform*>(refs.canvas->transform())->sizeDelta = {1080.0f, 1920.0f};
  refs.world = GameObject::Create(GameObject::Def{.name = "World"});
  refs.templates = GameObject::Create(GameObject::Def{.name = "Templates", .active = false});

  BuildPlayObjects(refs);
  BuildScreens(refs);
  BuildProgressionPanels(refs);
  BuildServices(refs);
  WireGameScene(refs);

  auto& listed = ListedScreens();
  listed.clear();
  for (GameObject* screen : refs.screens) listed.emplace_back(screen);
}
}  // namespace

void RegisterGameScenes() {
  SceneManager::Register("Loading", SceneDef{.steps = {}, .build = BuildLoadingScene});

  auto art = std::make_shared<std::vector<ArtItem>>();
  ListPlayArt(*art);
  ListScreensArt(*art);
  ListProgressionArt(*art);
  ListServicesArt(*art);
  SceneDef game;
  for (size_t first = 0; first < art->size(); first += kArtPerStep)
    game.steps.push_back([art, first] {
      size_t end = std::min(art->size(), first + kArtPerStep);
      for (size_t i = first; i < end; ++i) Rasterise((*art)[i]);
    });
  game.steps.push_back([] { SynthesiseGameSounds(); });
  game.build = BuildGameScene;
  SceneManager::Register("Game", std::move(game));
}

std::vector<std::string> VisibleScreenNames() {
  std::vector<std::string> names;
  for (const Ref<GameObject>& screen : ListedScreens())
    if (GameObject* s = screen.Get(); s && s->activeInHierarchy()) names.push_back(s->name);
  return names;
}

// Everything is wired by the part built later; nothing is left for the end yet.
void WireGameScene(GameSceneRefs& /*refs*/) {}
