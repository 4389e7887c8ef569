// Widget helpers of the progression panels and the list of their art.
#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/game_scene_parts.h"
#include "scenes/progression_scene.h"
#include "screens/ui_manager.h"

namespace progression_scene {
namespace {
// Art file (under assets/art/progression/, without .svg) and its raster size at 1080 x 1920.
struct ArtSize {
  // Serves as both sprite key and file name: "coin" becomes the sprite "prog_coin" and the file
  // art/progression/coin.svg. Renaming an entry means renaming the file and each lookup.
  const char* file;
  // Raster size only. The size on screen comes from the widget's sizeDelta, so the two may differ:
  // "cell" is 220 by 264 here and shown in a widget of 220 by 290.
  int width;
  int height;
};
// ListProgressionArt reads nothing but this table, so a new name passed to AddImage or SpriteName
// needs a row here too.
constexpr ArtSize kArt[] = {
    {"cat_daily", 400, 425},
    {"cat_start", 230, 245},
    {"cat_shop", 340, 362},
    {"cat_play", 260, 277},
    {"cat_win", 290, 308},
    {"cat_countdown", 360, 383},
    {"cat_lose", 360, 383},
    {"cat_missions", 340, 362},
    {"coin", 128, 128},
    {"coin_stack", 160, 144},
    {"panel", 960, 1300},
    {"panel_tall", 1000, 1560},
    {"row", 940, 294},
    {"cell", 220, 264},
    {"cell_claimed", 220, 264},
    {"cell_glow", 220, 254},
    {"cell_frame", 220, 264},
    {"claimed_veil", 220, 264},
    {"ribbon", 620, 155},
    {"today", 170, 60},
    {"burst", 900, 900},
    {"floor", 16, 16},
    {"btn_green", 400, 167},
    {"btn_orange", 400, 167},
    {"btn_blue", 400, 167},
    {"btn_grey", 400, 167},
    {"btn_round", 150, 155},
    {"arrow_next", 150, 155},
    {"arrow_prev", 150, 155},
    {"dot_on", 48, 48},
    {"dot_off", 48, 48},
    {"video", 110, 90},
    {"tick", 128, 128},
    {"lock", 96, 96},
    {"mystery", 150, 150},
    {"item_frame", 256, 256},
    {"item_owned", 256, 256},
    {"item_selected", 256, 256},
    {"veil", 256, 256},
    {"price_tag", 230, 80},
    {"bar", 400, 80},
    {"mission_fruit", 160, 160},
    {"mission_level", 160, 160},
    {"mission_atonce", 160, 160},
    {"mission_video", 160, 160},
    {"mission_throw", 160, 160},
    {"mission_points", 160, 160},
};
}  // namespace

// Lookups and the art list both go through this function, which keeps their keys equal. Pass the
// bare name: "prog_coin" would become "prog_prog_coin".
std::string SpriteName(const std::string& file) { return "prog_" + file; }

// The ui flag is what gives the object the RectTransform that is used right after creation. The
// size is written to sizeDelta, so it is the real size only while the anchors coincide; stretched
// anchors add the parent's size.
GameObject* MakeWidget(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, bool active) {
  GameObject* o = GameObject::Create(
      GameObject::Def{.name = name, .tag = "", .parent = parent, .active = active, .ui = true});
  RectTransform* r = Rect(o);
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

RectTransform* Rect(GameObject* widget) { return RectOf(widget); }

Image* AddImage(GameObject* widget, const std::string& art, Color color) {
  auto* image = widget->AddComponent<Image>();
  // With an empty name the sprite stays unset, which lets a caller assign one later, as the shop
  // does for its weapon icons.
  if (!art.empty()) image->sprite = SpriteLibrary::Get(SpriteName(art));
  image->color = color;
  // Off by default so that icons and decoration laid over a button do not take its taps. Widgets
  // that must catch taps turn it on again after this call.
  image->raycastTarget = false;
  return image;
}

Text* AddText(GameObject* widget, const std::string& text, int fontSize, Color color) {
  auto* t = widget->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

GameObject* MakeButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size,
                       const std::string& art, std::function<void()> onClick) {
  GameObject* o = MakeWidget(name, parent, pos, size);
  Image* image = AddImage(o, art);
  // Has to follow AddImage, which has just switched it off; without it the button would have no
  // image to receive taps.
  image->raycastTarget = true;
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = image;
  // An empty function is not registered, because calling an empty std::function throws.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return o;
}

Text* AddCaption(GameObject* button, const std::string& text, int fontSize, Vec2 offset) {
  const Vec2 size = Rect(button)->sizeDelta;
  GameObject* label = MakeWidget(button->name + "Text", button->transform(), offset, size);
  Text* caption = AddText(label, text, fontSize);
  return caption->ShrinkToFit(std::max(1, fontSize * 45 / 100));  // a longer word shrinks on the face
}

// A close button's handler: the start menu closes every panel of this part.
std::function<void()> BackToStartMenu(UIManager* ui) {
  // The pointer is captured by value, so the handler outlives this call but not the UI manager it
  // points to. A null pointer gives a handler that does nothing.
  return [ui] {
    if (ui) ui->ShowStartMenu();
  };
}

// A full-screen dim backdrop that also swallows taps meant for what lies under a panel.
GameObject* MakeFloor(Transform* parent, const std::string& name) {
  GameObject* floor = MakeWidget(name, parent, {0, 0}, {0, 0}, false);
  // The zero size passed above is only a placeholder, since the rect is stretched over its parent
  // here.
  Rect(floor)->Stretch();
  Image* image = AddImage(floor, "", Color::Hex(0x070b24, 0.72f));
  image->raycastTarget = true;
  // No listener is added: the button accepts the tap and nothing follows.
  floor->AddComponent<Button>();
  return floor;
}

GameObject* MakeTitle(Transform* parent, const std::string& caption, Vec2 at) {
  GameObject* ribbon = MakeWidget(parent->gameObject()->name + "Title", parent, at, {620, 155});
  AddImage(ribbon, "ribbon");
  GameObject* label = MakeWidget(ribbon->name + "Text", ribbon->transform(), {0, 14}, {560, 100});
  AddText(label, caption, 64)->ShrinkToFit(36);  // a long title shrinks inside the ribbon
  return ribbon;
}

// Searches depth first and tests the root itself before its children. A match deep inside an
// earlier child therefore wins over a match on a later child directly under the root.
GameObject* FindTagged(GameObject* root, const std::string& tag) {
  if (!root) return nullptr;
  if (root->tag == tag) return root;
  for (auto& child : root->transform()->OwnedChildren())
    if (GameObject* found = FindTagged(child.get(), tag)) return found;
  return nullptr;
}

// Same walk as FindTagged, by name. Names are not unique across panels: both the shop and the
// daily bonus have an "effect" and an "inform", so start from a root that contains only the wanted
// one.
GameObject* FindNamed(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (auto& child : root->transform()->OwnedChildren())
    if (GameObject* found = FindNamed(child.get(), name)) return found;
  return nullptr;
}

}  // namespace progression_scene

// Appends to the list without clearing it, so entries already there are kept.
void ListProgressionArt(std::vector<ArtItem>& out) {
  using namespace progression_scene;
  for (const ArtSize& a : kArt)
    out.push_back(ArtItem{.name = SpriteName(a.file),
                          .file = std::string("art/progression/") + a.file + ".svg",
                          .svg = "",
                          .width = a.width,
                          .height = a.height});
}
