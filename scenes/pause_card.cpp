// The pause card of a level and the desktop's keys: a canvas over the game's (under the ads'),
// a veil that keeps taps off the paused game, a card that says so and a resume button.
#include "platform/core/game_object.h"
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
#include "screens/ui_manager.h"

using namespace screens_widgets;

namespace {
constexpr int kPauseCanvasOrder = 20;  // over the overlay canvas (10), under the ads (100)
constexpr Color kDim = Color{0.02f, 0.04f, 0.12f, 0.72f};
constexpr Color kGold = Color::Hex(0xffd84a);
constexpr const char* kKeysCaption =
    "KEYS\nEsc  close / quit\nSpace  throw / play\nP  pause\nF11  full screen\nWheel  shop pages";

// The desktop's keys, shown beside the title while the settings strip is open. The box lies over
// a corner of the play area and takes the taps on it, as any panel does.
GameObject* BuildKeysPanel(Transform* canvas) {
  Image* box = MakeFill("keysPanel", canvas, At({-20, -550}, {370, 240}).Anchor({1, 1}).Pivot({1, 1}),
                        Color{0.02f, 0.04f, 0.12f, 0.85f}, true);
  Text* list = MakeText("keysCaption", box->transform(), At({0, 0}, {340, 230}), kKeysCaption, 30);
  list->alignment = TextAnchor::MiddleLeft;
  box->gameObject()->SetActive(false);
  return box->gameObject();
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
}
