// The loading scene: the game's backdrop and title with a bar that fills while "Game" rasterises
// its art and synthesises its sounds. It rasterises its own few sprites first, since nothing else
// has been prepared when it is shown.
#include "scenes/loading_scene.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/screens_widgets.h"
#include "screens/scene_loader.h"

using namespace screens_widgets;

namespace {

// One table of art drives both the early list of files and the sprites rasterised when the scene
// is built, so the two agree on paths and sizes. Building prepares those sprites first, then lays
// out the canvas, title and bar that use them. Last, it hands the bar to a SceneLoader on the
// canvas root, which is the scene's link to the load in progress.
struct LoadingArt {
  const char* file;
  int width, height;
};
constexpr LoadingArt kLoadingArt[] = {
    {"bg_play", kBackdropArtWidth, kBackdropArtHeight},
    {"title_splash", 900, 420},
    {"fruit_orange", 220, 220},
    {"fruit_melon", 240, 160},
    {"bar_back", 640, 64},
    {"bar_fill_gold", 640, 64},
};

std::string PathOf(const LoadingArt& a) { return std::string("art/screens/") + a.file + ".svg"; }

void PrepareLoadingArt() {
  for (const auto& a : kLoadingArt) {
    const std::string name = SpriteName(a.file);
    // A sprite already in the library under this name is kept, so building the scene again does
    // not rasterise it twice.
    if (SpriteLibrary::Has(name)) continue;
    SpriteLibrary::Add(name, SpriteLibrary::LoadSvgFile(name, PathOf(a), a.width, a.height));
  }
}

}  // namespace

std::vector<SpriteLibrary::ArtFile> LoadingSceneArt() {
  std::vector<SpriteLibrary::ArtFile> files;
  for (const auto& a : kLoadingArt) files.push_back({PathOf(a), a.width, a.height});
  return files;
}

void BuildLoadingScene() {
  PrepareLoadingArt();
  GameObject* root = GameObject::Create(
      GameObject::Def{.name = "LoadingCanvas", .tag = "", .parent = nullptr, .active = true, .ui = true});
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.0f;
  RectOf(root)->sizeDelta = {1080.0f, 1920.0f};
  Transform* canvas = root->transform();

  MakeBackdrop("loadingBackground", canvas);
  // The splash, fruit and words are children of this rect, so their offsets are relative to it and
  // moving it moves the whole title.
  Transform* title = MakeRect("loadingTitle", canvas, At({0, 260}, {900, 420}));
  MakeImage("loadingSplash", title, Full(), "title_splash");
  MakeImage("loadingOrange", title, At({-390, 130}, {200, 200}), "fruit_orange");
  MakeImage("loadingMelon", title, At({380, -150}, {220, 146}), "fruit_melon");
  MakeText("loadingFruit", title, At({0, 60}, {900, 160}), "FRUIT", 150, Color::Hex(0xffd84a));
  MakeText("loadingSpin", title, At({0, -80}, {900, 160}), "SPIN", 150);

  MakeImage("progressBack", canvas, At({0, -420}, {700, 70}), "bar_back");
  // Same position and size as progressBack, so change both together. The 640 x 64 art keeps its
  // 10:1 shape at 700 x 70.
  Image* bar = MakeImage("progressImg", canvas, At({0, -420}, {700, 70}), "bar_fill_gold");
  bar->type = Image::Type::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  // Starts empty; the loader gets this same image below as its progressImg.
  bar->fillAmount = 0.0f;
  MakeText("loadingCaption", canvas, At({0, -520}, {900, 90}), "LOADING...", 60);

  auto* loader = root->AddComponent<SceneLoader>();
  loader->scene = 1;  // "Game"
  loader->progressImg = bar;
}
