// The pause card of a level and the desktop's keys: a canvas over the game's (under the ads'),
// a veil that keeps taps off the paused game, a card that says so and a resume button; the
// question before quitting, and the focus ring on a canvas of its own over everything.
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/graphic_raycaster_ex.h"
#include "progression/daily_bonus_manager.h"
#include "progression/shop_manager.h"
#include "scenes/game_scene_parts.h"
#include "scenes/screens_widgets.h"
#include "screens/keyboard_shortcuts.h"
#include "screens/pause_menu.h"
#include "screens/screen_focus.h"
#include "screens/ui_manager.h"

using namespace screens_widgets;

namespace {
constexpr int kPauseCanvasOrder = 20;   // over the overlay canvas (10), under the ads (100)
constexpr int kFocusCanvasOrder = 200;  // over the ads and the promotion video: their buttons take focus too
constexpr Color kDim = Color{0.02f, 0.04f, 0.12f, 0.72f};
constexpr Color kGold = Color::Hex(0xffd84a);
constexpr float kRingEdge = 10.0f;
// Each key with the gamepad's button beside it, one deed a line.
constexpr const char* kKeysCaption =
    N_("KEYS / GAMEPAD\nEsc / B  back\nReturn / A  press\nSpace / A  throw, play\nArrows Tab / D-pad  move\n"
       "P / Start  pause\nWheel / LB RB  shop pages\nF11  full screen");

// The desktop's keys, shown beside the title while the settings strip is open. The box lies over
// a corner of the play area and takes the taps on it, as any panel does.
GameObject* BuildKeysPanel(Transform* canvas) {
  Image* box = MakeFill("keysPanel", canvas, At({-20, -550}, {540, 330}).Anchor({1, 1}).Pivot({1, 1}),
                        Color{0.02f, 0.04f, 0.12f, 0.85f}, true);
  Text* list = MakeText("keysCaption", box->transform(), At({0, 0}, {510, 320}), kKeysCaption, 30);
  list->alignment = TextAnchor::MiddleLeft;
  list->ShrinkToFit(18);  // the longest line of another language shrinks inside the box
  box->gameObject()->SetActive(false);
  return box->gameObject();
}

// "Quit?" over the start menu, asked when Escape would leave the game.
GameObject* BuildQuitCard(Transform* canvas) {
  RectTransform* card = MakeRect("quitConfirm", canvas, Full(), false);
  MakeFill("quitConfirmVeil", card, Full(), kDim, true);
  Image* face = MakeImage("quitPanel", card, At({0, 60}, {720, 560}), "card_small");
  MakeText("quitTitle", face->transform(), At({0, 140}, {640, 140}), "QUIT?", 110, kGold);
  MakeButton("buttonStay", face->transform(), At({-160, -120}, {280, 170}),
             Face("btn_green").Caption("STAY", 60).CaptionAt({0, 8}),
             [card] { card->gameObject()->SetActive(false); });
  MakeButton("buttonQuit", face->transform(), At({160, -120}, {280, 170}),
             Face("btn_orange").Caption("QUIT", 60).CaptionAt({0, 8}), [] { Application::Quit(); });
  return card->gameObject();
}

// The focus ring: four edges round the focused button, on a canvas over every other.
RectTransform* BuildFocusRing() {
  GameObject* root = GameObject::Create(GameObject::Def{.name = "FocusCanvas", .ui = true});
  root->AddComponent<Canvas>()->sortingOrder = kFocusCanvasOrder;
  root->AddComponent<CanvasScaler>();
  RectOf(root)->sizeDelta = {1080.0f, 1920.0f};
  RectTransform* ring = MakeRect("focusRing", root->transform(), At({0, 0}, {100, 100}), false);
  const struct {
    const char* name;
    Vec2 anchorMin, anchorMax, size;
  } edges[] = {{"focusRingTop", {0, 1}, {1, 1}, {0, kRingEdge}},
               {"focusRingBottom", {0, 0}, {1, 0}, {0, kRingEdge}},
               {"focusRingLeft", {0, 0}, {0, 1}, {kRingEdge, 0}},
               {"focusRingRight", {1, 0}, {1, 1}, {kRingEdge, 0}}};
  for (const auto& e : edges) {
    Image* edge = MakeFill(e.name, ring, Full(), kGold, false);
    RectTransform* r = RectOf(edge->gameObject());
    r->anchorMin = e.anchorMin;
    r->anchorMax = e.anchorMax;
    r->sizeDelta = e.size;
  }
  return ring;
}
}  // namespace

void BuildPauseCard(GameSceneRefs& refs) {
  GameObject* root = GameObject::Create(GameObject::Def{.name = "PauseCanvas", .ui = true});
  root->AddComponent<Canvas>()->sortingOrder = kPauseCanvasOrder;
  root->AddComponent<CanvasScaler>();
  RectOf(root)->sizeDelta = {1080.0f, 1920.0f};

  auto* pause = refs.central->AddComponent<PauseMenu>();
  RectTransform* card = MakeRect("pauseCard", root->transform(), Full(), false);
  MakeFill("pauseCardVeil", card, Full(), kDim, true);
  Image* face = MakeImage("pausePanel", card, At({0, 60}, {720, 640}), "card_small");
  MakeText("pauseTitle", face->transform(), At({0, 170}, {640, 140}), "PAUSED", 110, kGold);
  MakeText("pauseHint", face->transform(), At({0, 30}, {640, 80}), "Press P or tap RESUME", 46);
  MakeButton("buttonResume", face->transform(), At({0, -170}, {440, 180}),
             Face("btn_green").Caption("RESUME", 64).CaptionAt({0, 8}), [pause] { pause->Resume(); });
  pause->pauseCard = card->gameObject();
  pause->infoGameplay = refs.uiManager ? refs.uiManager->infoGameplay : nullptr;
  refs.screens.push_back(card->gameObject());

  auto* keys = refs.central->AddComponent<KeyboardShortcuts>();
  keys->keysPanel = BuildKeysPanel(root->transform());
  keys->pauseMenu = pause;
  keys->uiManager = refs.uiManager;
  keys->shopManager = refs.central->GetComponent<ShopManager>();
  keys->dailyBonusManager = refs.central->GetComponent<DailyBonusManager>();
  keys->tapRouter = refs.touchRouter ? refs.touchRouter->GetComponent<GraphicRaycasterEx>() : nullptr;
  keys->quitConfirm = BuildQuitCard(root->transform());
  refs.screens.push_back(keys->quitConfirm);
  keys->focus = refs.central->AddComponent<ScreenFocus>();
  keys->focus->ring = BuildFocusRing();
}
