// The shop screen: six pages of nine weapon items on one strip, paging buttons and dots, the inform.
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/drag_event.h"
#include "progression/shop_manager.h"
#include "progression/shop_page_drag.h"
#include "scenes/game_scene_parts.h"
#include "scenes/progression_scene.h"
#include "screens/ui_manager.h"

namespace progression_scene {
namespace {
// The strip keeps the shop's own page units (a page is 655 wide); the view shows them enlarged.
constexpr float kViewScale = 1.45f;  // the neighbouring pages rest just off screen
constexpr float kPageWidth = 655.0f;
constexpr float kItemStep[2] = {190.0f, 220.0f};
constexpr Vec2 kItemSize{180, 200};

GameObject* MakeItem(ShopManager* shop, UIManager* ui, Transform* strip, int i) {
  const int page = i / ShopManager::kPerPage;
  const int pos = i % ShopManager::kPerPage;
  const int column = pos % 3;
  const int row = pos / 3;
  // A page's middle column sits where the strip stops for that page (315 + 655 p).
  const Vec2 at{kPageWidth / 2 - 12.5f + kPageWidth * static_cast<float>(page) +
                    kItemStep[0] * static_cast<float>(column - 1),
                kItemStep[1] * static_cast<float>(1 - row)};
  GameObject* item = MakeButton("weponItems" + std::to_string(i), strip, at, kItemSize, "item_frame",
                                [shop, i] { shop->SelectWepon(i); });
  // Measured from the strip's left edge, where its pivot is.
  Rect(item)->anchorMin = Rect(item)->anchorMax = {0.0f, 0.5f};
  Rect(item)->SetLocalScale({0, 0});
  Transform* t = item->transform();
  // child 0: the weapon, tilted like it is about to be thrown
  GameObject* wepon = MakeWidget("wepon", t, {0, 8}, {60, 170});
  Image* weponImage = AddImage(wepon, "");
  weponImage->preserveAspect = true;
  if (ui && i < static_cast<int>(ui->weponSprites.size())) weponImage->sprite = ui->weponSprites[i];
  Rect(wepon)->SetLocalRotation(-28.0f);
  // child 1: the price face, a veil with a lock and the price
  GameObject* price = MakeWidget("priceFace", t, {0, 0}, kItemSize, false);
  AddImage(price, "veil");
  AddImage(MakeWidget("lock", price->transform(), {58, 62}, {56, 56}), "lock");
  // The coin keeps a gap to the digits: the price starts right of it and runs rightwards.
  GameObject* tag = MakeWidget("priceTag", price->transform(), {0, -68}, {176, 56});
  AddImage(tag, "price_tag");
  AddImage(MakeWidget("priceCoin", tag->transform(), {-60, 0}, {40, 40}), "coin");
  Text* priceText = AddText(MakeWidget("price", tag->transform(), {22, 0}, {104, 50}),
                            std::to_string(ShopManager::WeponPrice(i)), 34, Color::Hex(0xffe14d));
  priceText->alignment = TextAnchor::MiddleLeft;
  // child 2: the owned face; child 3: the selected mark
  AddImage(MakeWidget("ownedFace", t, {0, 0}, kItemSize, false), "item_owned");
  GameObject* selected = MakeWidget("selectedMark", t, {0, 0}, kItemSize, false);
  AddImage(selected, "item_selected");
  AddImage(MakeWidget("tick", selected->transform(), {62, 66}, {56, 56}), "tick");
  return item;
}
}  // namespace

void BuildShopPanel(GameSceneRefs& refs) {
  auto* shop = refs.central->GetComponent<ShopManager>();
  UIManager* ui = refs.uiManager;
  Transform* canvas = refs.canvas->transform();
  shop->tempFloor = MakeFloor(canvas);
  shop->timeItemAnim = 0.04f;

  // Clear of the banner strip below and of the mascot's corner above.
  GameObject* menu = MakeWidget("shopMenu", canvas, {0, -125}, {1000, 1290}, false);
  AddImage(menu, "panel_tall");
  Rect(menu)->SetLocalScale({0, 0});
  shop->shopMenu = menu;
  refs.screens.push_back(menu);
  Transform* mt = menu->transform();
  MakeTitle(mt, "SHOP", {60, 625});
  MakeButton("buttonCloseShop", mt, {440, 595}, {150, 155}, "btn_round", BackToStartMenu(ui));

  // The view: drags of the strip end in the page snap; taps on items reach their buttons.
  GameObject* view = MakeWidget("shopView", mt, {0, 85}, {kPageWidth, 700});
  Rect(view)->SetLocalScale({kViewScale, kViewScale});
  Image* viewImage = AddImage(view, "", Color::Hex(0x000000, 0.0f));
  viewImage->raycastTarget = true;
  GameObject* strip = MakeWidget("container", view->transform(), {ShopManager::PageX(0), 0},
                                 {kPageWidth * ShopManager::kPages, 700});
  Rect(strip)->pivot = {0.0f, 0.5f};
  shop->container = Rect(strip);
  view->AddComponent<ShopPageDrag>()->content = Rect(strip);
  view->AddComponent<DragEvent>()->content = Rect(strip);
  for (int i = 0; i < ShopManager::kWepons; ++i)
    shop->weponItems[i] = MakeItem(shop, ui, strip->transform(), i);

  shop->btnPrevPage =
      MakeButton("btnPrevPage", mt, {-400, -535}, {150, 155}, "arrow_prev", [shop] { shop->PrevPage(); });
  shop->btnNextPage =
      MakeButton("btnNextPage", mt, {400, -535}, {150, 155}, "arrow_next", [shop] { shop->NextPage(); });
  for (int k = 0; k < ShopManager::kPages; ++k) {
    const Vec2 at{-200.0f + 80.0f * static_cast<float>(k), -535};
    GameObject* off = MakeWidget("pageOrderOff" + std::to_string(k), mt, at, {44, 44});
    AddImage(off, "dot_off");
    GameObject* on = MakeWidget("pageOrderOn" + std::to_string(k), mt, at, {52, 52}, false);
    AddImage(on, "dot_on");
    shop->pageOrderOff[k] = off;
    shop->pageOrderOn[k] = on;
  }
  AddText(MakeWidget("shopHint", mt, {0, -425}, {900, 60}), "Tap a weapon to buy or equip it", 38,
          Color::Hex(0xdfe6ff))
      ->ShrinkToFit(24);
  shop->UpdateWhenPageChange();

  // The inform: a dim backdrop with a burst behind a card.
  GameObject* informPanel = MakeFloor(canvas, "informPanel");
  shop->informPanel = informPanel;
  refs.screens.push_back(informPanel);
  GameObject* effect = MakeWidget("effect", informPanel->transform(), {0, 80}, {900, 900});
  AddImage(effect, "burst");
  Rect(effect)->SetLocalScale({0, 0});
  Tweens::LocalRotate(effect->transform(), 360.0f, 8.0f, RotateMode::FastBeyond360)
      .SetLoops(-1)
      .SetEase(Ease::Linear);
  shop->effect = effect;
  GameObject* inform = MakeWidget("inform", informPanel->transform(), {0, 60}, {900, 620}, false);
  AddImage(inform, "panel");
  Rect(inform)->SetLocalScale({0, 0});
  shop->inform = inform;
  Text* message = AddText(MakeWidget("informText", inform->transform(), {0, 200}, {860, 90}), "", 46);
  message->color = Color::Hex(0xffe14d);
  GameObject* icon = MakeWidget("iconNewWepon", inform->transform(), {0, 10}, {100, 260}, false);
  Image* iconImage = AddImage(icon, "");
  iconImage->preserveAspect = true;
  Rect(icon)->SetLocalRotation(-28.0f);
  shop->iconNewWepon = iconImage;
  GameObject* ok = MakeButton("buttonCloseInform", inform->transform(), {0, -210}, {340, 150}, "btn_green",
                              [shop] { shop->CloseInform(); });
  AddCaption(ok, "OK", 64);
}

}  // namespace progression_scene
