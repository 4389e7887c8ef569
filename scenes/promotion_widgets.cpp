// Cross-promotion widgets. Each slot is its own object beside the screen's own widgets, clear of
// their buttons, of the native strip and of the mascot: the end-of-level icon and banner sit
// above the win and lose cards, and the settings banner opens beside the settings strip.
#include "scenes/promotion_widgets.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/screens_widgets.h"
#include "screens/ui_manager.h"
#include "services/cross_promotion/cross_promotion_banner.h"
#include "services/cross_promotion/cross_promotion_icon.h"
#include "services/cross_promotion/cross_promotion_video.h"

using namespace screens_widgets;
using namespace Tolvane::CrossPromotion;

namespace {

constexpr int kVideoCanvasOrder = 150;  // above the ads' canvas: the video covers the whole screen

void BuildIcon(const std::string& suffix, Transform* parent, const Place& place, bool onEndgame,
               GameObject* hideWith = nullptr) {
  RectTransform* holder = MakeRect("crossPromotion" + suffix, parent, place);
  auto* icon = holder->gameObject()->AddComponent<CrossPromotionIcon>();
  icon->onEndgame = onEndgame;
  icon->hideWith = hideWith;
  Button* face = MakeButton("buttonCrossPromotion" + suffix, holder, Full(), Face("round_blue"),
                            [icon] { icon->Open(); });
  icon->face = face->gameObject();
  icon->iconImage = MakeRect("crossPromotionIcon" + suffix, face->transform(), At({0, 0}, {140, 140}))
                        ->gameObject()
                        ->AddComponent<RawImage>();
  icon->iconImage->raycastTarget = false;
  MakeText("crossPromotionLabel" + suffix, face->transform(), At({-10, -115}, {220, 60}), "NEW GAME", 30);
  face->gameObject()->SetActive(false);
}

void BuildBanner(const std::string& suffix, Transform* parent, const Place& place, bool onEndgame,
                 GameObject* showWith) {
  RectTransform* holder = MakeRect("crossPromotionBanner" + suffix, parent, place);
  auto* banner = holder->gameObject()->AddComponent<CrossPromotionBanner>();
  banner->onEndgame = onEndgame;
  banner->showWith = showWith;
  Button* face = MakeButton("buttonCrossPromotionBanner" + suffix, holder, Full(), Face("pill"),
                            [banner] { banner->Open(); });
  banner->face = face->gameObject();
  // The image keeps its own shape inside the slot, inset from the frame.
  RectTransform* inner = MakeRect("crossPromotionBannerImage" + suffix, face->transform(), Full());
  inner->sizeDelta = {-32, -32};
  banner->bannerImage = inner->gameObject()->AddComponent<Image>();
  banner->bannerImage->preserveAspect = true;
  banner->bannerImage->raycastTarget = false;
  face->gameObject()->SetActive(false);
}

void BuildVideoScreen(UIManager* ui) {
  GameObject* root = GameObject::Create(
      GameObject::Def{.name = "promoVideoCanvas", .tag = "", .parent = nullptr, .active = true, .ui = true});
  root->AddComponent<Canvas>()->sortingOrder = kVideoCanvasOrder;
  root->AddComponent<CanvasScaler>();
  static_cast<RectTransform*>(root->transform())->sizeDelta = {1080.0f, 1920.0f};
  auto* video = root->AddComponent<CrossPromotionVideo>();
  Image* backdrop = MakeFill("promoVideo", root->transform(), Full(), Color{0, 0, 0, 1}, true);
  video->promoVideo = backdrop->gameObject();
  video->promoVideoImage = MakeRect("promoVideoImage", backdrop->transform(), At({0, 0}, {1080, 1920}))
                               ->gameObject()
                               ->AddComponent<RawImage>();
  video->promoVideoImage->raycastTarget = false;
  video->btnClosePromoVideo =
      MakeButton("btnClosePromoVideo", backdrop->transform(), At({-110, -110}, {150, 150}).Anchor({1, 1}),
                 Face("round_red").Icon("icon_close", 84, {0, 0}), [video] { video->Close(); })
          ->gameObject();
  video->btnPromoVideoStore =
      MakeButton("btnPromoVideoStore", backdrop->transform(), At({0, 230}, {620, 175}).Anchor({0.5f, 0}),
                 Face("btn_green").Caption("PLAY NOW", 72).CaptionAt({0, 8}), [video] { video->OpenStore(); })
          ->gameObject();
  video->startMenu = ui->startMenu;
  video->infoGameplay = ui->infoGameplay;
  video->winMenu = ui->winMenu;
  video->loseMenu = ui->loseMenu;
  backdrop->gameObject()->SetActive(false);
}

}  // namespace

void BuildPromotionWidgets(UIManager* ui) {
  if (!ui) return;
  if (ui->uiSupporting)
    // Between the title's melon and the gift button, clear of the play prompt; it steps aside
    // while the settings panel is open (the keys list takes that corner, the banner promotes).
    BuildIcon("", ui->uiSupporting->transform(), At({-130, 280}, {190, 190}).Anchor({1, 0.5f}), false,
              ui->musicPanel ? ui->musicPanel->gameObject() : nullptr);
  if (ui->startMenu && ui->musicPanel)
    BuildBanner("Setting", ui->startMenu->transform(), At({640, -430}, {780, 230}).Anchor({0, 1}), false,
                ui->musicPanel->gameObject());
  // The end-of-level slots go where each menu's mascot pose leaves room above the card: the win
  // pose stands top left, the lose pose in the middle.
  struct EndMenu {
    GameObject* menu;
    const char* suffix;
    Place banner, icon;
  };
  const EndMenu ends[] = {
      {ui->winMenu, "Win", At({-345, -250}, {630, 150}).Anchor({1, 1}),
       At({-135, -445}, {190, 190}).Anchor({1, 1})},
      {ui->loseMenu, "Lose", At({345, -100}, {630, 160}).Anchor({0, 1}),
       At({135, -300}, {190, 190}).Anchor({0, 1})},
  };
  for (const EndMenu& end : ends) {
    if (!end.menu) continue;
    BuildBanner(end.suffix, end.menu->transform(), end.banner, true, nullptr);
    BuildIcon(end.suffix, end.menu->transform(), end.icon, true);
  }
  BuildVideoScreen(ui);
}
