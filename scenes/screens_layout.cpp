// The game scene's screens: the art they use, the background behind play, the start menu with its
// settings, the in-play display and the coin counter; the menus are in screens_layout_menus.cpp.
// Every widget a component holds carries that field's name; positions are canvas units at 1080 x 1920.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "progression/mission_manager.h"
#include "progression/shop_manager.h"
#include "scenes/game_scene_parts.h"
#include "scenes/screens_layout_parts.h"
#include "scenes/screens_widgets.h"
#include "screens/floating_caption.h"
#include "screens/language_choice.h"
#include "screens/screen_resolution.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"
#include "screens/visible_when_hidden.h"

using namespace screens_widgets;

namespace {

// Every SVG of assets/art/screens with the pixel size it is rasterised at for a 1080 x 1920 screen:
// the size it is drawn at, but for the backdrop.
struct ScreenArt {
  const char* file;
  int width, height;
};
constexpr ScreenArt kScreenArt[] = {
    {"bg_play", kBackdropArtWidth, kBackdropArtHeight},
    {"card_blue", 860, 1000},
    {"card_teal", 860, 1000},
    {"card_red", 860, 1000},
    {"card_small", 520, 520},
    {"ribbon_orange", 900, 220},
    {"ribbon_green", 900, 220},
    {"ribbon_red", 900, 220},
    {"btn_green", 440, 180},
    {"btn_orange", 440, 180},
    {"btn_blue", 440, 180},
    {"btn_red", 440, 180},
    {"btn_purple", 440, 180},
    {"btn_grey", 440, 180},
    {"round_green", 180, 180},
    {"round_orange", 180, 180},
    {"round_blue", 180, 180},
    {"round_red", 180, 180},
    {"round_purple", 180, 180},
    {"round_grey", 180, 180},
    {"icon_gear", 128, 128},
    {"icon_home", 128, 128},
    {"icon_retry", 128, 128},
    {"icon_play", 128, 128},
    {"icon_video", 128, 128},
    {"icon_close", 128, 128},
    {"icon_sound_on", 128, 128},
    {"icon_sound_off", 128, 128},
    {"icon_vibrate_on", 128, 128},
    {"icon_vibrate_off", 128, 128},
    {"icon_smooth_on", 128, 128},
    {"icon_smooth_off", 128, 128},
    {"icon_cart", 128, 128},
    {"icon_scroll", 128, 128},
    {"icon_grid", 128, 128},
    {"star", 128, 128},
    {"star_empty", 128, 128},
    {"coin", 128, 128},
    {"gift", 200, 200},
    {"gift_open", 400, 400},
    {"rays", 800, 800},
    {"sparkle", 256, 256},
    {"glow", 256, 256},
    {"ring", 360, 360},
    {"ring_track", 360, 360},
    {"bar_back", 640, 64},
    {"bar_fill", 640, 64},
    {"bar_fill_gold", 640, 64},
    {"life", 36, 96},
    {"life_used", 36, 96},
    {"pointer", 120, 160},
    {"badge", 64, 64},
    {"pill", 360, 110},
    {"strip", 200, 640},
    {"burst", 300, 300},
    {"tag", 420, 120},
    {"title_splash", 900, 420},
    {"fruit_orange", 220, 220},
    {"fruit_melon", 240, 160},
};

constexpr Color kGold = Color::Hex(0xffd84a);

// The blue-to-teal backdrop: its own canvas drawn behind the world.
void BuildBackground() {
  GameObject* root = GameObject::Create(
      GameObject::Def{.name = "BackgroundCanvas", .tag = "", .parent = nullptr, .active = true, .ui = true});
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = -10;
  root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.0f;
  MakeBackdrop("background", root->transform());
}

Transform* BuildOverlayCanvas() {
  GameObject* root = GameObject::Create(
      GameObject::Def{.name = "OverlayCanvas", .tag = "", .parent = nullptr, .active = true, .ui = true});
  root->AddComponent<Canvas>()->sortingOrder = 10;
  root->AddComponent<CanvasScaler>();
  RectOf(root)->sizeDelta = {1080.0f, 1920.0f};
  root->AddComponent<ScreenResolution>();
  return root->transform();
}

void BuildCoinCounter(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  Image* pill = MakeImage("cash", canvas, At({-210, -90}, {360, 110}).Anchor({1, 1}), "pill");
  ui->cash = pill->gameObject();
  Image* icon = MakeImage("coinIcon", pill->transform(), At({-130, 0}, {110, 110}), "coin");
  icon->gameObject()->tag = "Coin";
  refs.coinIcon = icon->gameObject();
  ui->coin = MakeText("coin", pill->transform(), At({40, 0}, {230, 100}), "0", 64);
  ui->coin->bestFit = true;  // seven digits fit beside the icon
  ui->coin->minFontSize = 36;
  ui->coin->gameObject()->tag = "TextCoin";
  ui->coin->alignment = TextAnchor::MiddleRight;
}

void BuildSettings(UIManager* ui, Transform* menu) {
  Transform* group = MakeRect("settings", menu, At({125, -40}, {190, 620}).Anchor({0, 1}).Pivot({0.5f, 1}));
  Image* strip = MakeImage("settingBG", group, Full(), "strip");
  strip->type = Image::Type::Filled;
  strip->fillMethod = FillMethod::Vertical;
  strip->fillOrigin = 1;  // unrolls downwards from the settings button
  strip->fillAmount = UIManager::kSettingClosed;
  ui->settingBG = strip;
  MakeButton("buttonSettings", group, At({0, -110}, {170, 170}).Anchor({0.5f, 1}),
             Face("round_blue").Icon("icon_gear", 100, {0, 0}), [ui] { ui->Setting(); });

  // Three toggles under the gear, 120 units apart: sound, vibration and "smooth menus" (still
  // screens drawn at 60 frames a second too).
  const auto toggle = [&](const char* name, Transform* panel, const char* face, const char* icon,
                          std::function<void()> onClick) {
    return MakeButton(name, panel, At({0, 0}, {120, 120}), Face(face).Icon(icon, 72, {0, 0}),
                      std::move(onClick))
        ->gameObject();
  };
  ui->musicPanel = MakeRect("musicPanel", group, At({0, -265}, {130, 130}).Anchor({0.5f, 1}), false);
  ui->buttonSoundOn =
      toggle("buttonSoundOn", ui->musicPanel, "round_green", "icon_sound_on", [ui] { ui->OffSound(); });
  ui->buttonSoundOff =
      toggle("buttonSoundOff", ui->musicPanel, "round_grey", "icon_sound_off", [ui] { ui->OnSound(); });
  ui->soundPanel = MakeRect("soundPanel", group, At({0, -385}, {130, 130}).Anchor({0.5f, 1}), false);
  ui->buttonVibrateOn =
      toggle("buttonVibrateOn", ui->soundPanel, "round_green", "icon_vibrate_on", [ui] { ui->OffVibrate(); });
  ui->buttonVibrateOff =
      toggle("buttonVibrateOff", ui->soundPanel, "round_grey", "icon_vibrate_off", [ui] { ui->OnVibrate(); });
  ui->smoothPanel = MakeRect("smoothPanel", group, At({0, -505}, {130, 130}).Anchor({0.5f, 1}), false);
  ui->buttonSmoothOn = toggle("buttonSmoothOn", ui->smoothPanel, "round_green", "icon_smooth_on",
                              [ui] { ui->OffSmoothMenus(); });
  ui->buttonSmoothOff = toggle("buttonSmoothOff", ui->smoothPanel, "round_grey", "icon_smooth_off",
                               [ui] { ui->OnSmoothMenus(); });
  ui->buttonSoundOff->SetActive(false);
  ui->buttonVibrateOff->SetActive(false);
  ui->buttonSmoothOn->SetActive(false);
  // The language: beside the gear, shown with the toggles while the strip is open (the mascot
  // stands under the strip's foot).
  ui->languagePanel = MakeRect("languagePanel", group, At({170, -85}, {120, 120}).Anchor({0.5f, 1}), false);
  auto* choice = ui->languagePanel->gameObject()->AddComponent<LanguageChoice>();
  Button* language = MakeButton("buttonLanguage", ui->languagePanel, At({0, 0}, {110, 110}),
                                Face("round_blue"), [choice] { choice->Next(); });
  // Its caption is the language's code, written by LanguageChoice and never translated.
  choice->caption = MakeText("buttonLanguageCaption", language->transform(), At({0, 4}, {90, 70}), "", 40);
  choice->caption->translate = false;
}

// A round button with a caption under it and a notification badge on its corner.
GameObject* CornerButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 anchor, const char* face,
                         const char* iconFile, const char* caption, std::function<void()> onClick) {
  Button* b = MakeButton(name, parent, At(pos, {190, 190}).Anchor(anchor),
                         Face(face).Icon(iconFile, 110, {0, 0}), std::move(onClick));
  MakeText(name + "Label", b->transform(), At({0, -125}, {300, 60}), caption, 44);
  return b->gameObject();
}

void BuildStartMenu(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  GameObject* central = refs.central;
  RectTransform* menu = MakeRect("startMenu", canvas, Full(), false);
  ui->startMenu = menu->gameObject();
  refs.screens.push_back(ui->startMenu);

  // Title: juice splash, two fruit and the name.
  Transform* title = MakeRect("title", menu, At({0, -330}, {900, 420}).Anchor({0.5f, 1}));
  MakeImage("titleSplash", title, Full(), "title_splash");
  MakeImage("titleOrange", title, At({-380, -140}, {200, 200}), "fruit_orange");
  MakeImage("titleMelon", title, At({380, -150}, {220, 146}), "fruit_melon");
  MakeText("titleFruit", title, At({0, 60}, {900, 160}), "FRUIT", 150, kGold);
  MakeText("titleSpin", title, At({0, -80}, {900, 160}), "SPIN", 150);
  // The level line sits over the shop and missions buttons, where it has the width of the screen
  // for long records; the bottom 150 units stay free for the banner.
  Transform* levelPill =
      MakeImage("levelPill", menu, At({0, 515}, {920, 96}).Anchor({0.5f, 0}), "pill")->transform();
  ui->textLevelSM = MakeText("textLevelSM", levelPill, At({0, 0}, {840, 80}), "LEVEL 1 - HIGHSCORE: 0", 42);
  ui->textLevelSM->bestFit = true;  // down to 30 "LEVEL 9999 - HIGHSCORE: 9999999" still fits
  ui->textLevelSM->minFontSize = 30;

  // The play area: a tap anywhere in the middle starts the level (the tap router knows it by name).
  MakeFill("Play", menu, At({0, -150}, {560, 900}), Color{1, 1, 1, 0}, true);
  Text* prompt = MakeText("tapToPlay", menu, At({0, -290}, {900, 120}), "TAP TO PLAY", 90, kGold);
  prompt->ShrinkToFit(50);  // a longer prompt in another language shrinks to the screen
  prompt->gameObject()->AddComponent<UIAnimation>()->scaleSize = true;
  ui->tapToPlay = prompt->gameObject();

  BuildSettings(ui, menu);

  // Companion buttons shown with the start menu.
  RectTransform* side = MakeRect("uiSupporting", canvas, Full(), false);
  ui->uiSupporting = side->gameObject();
  GameObject* shop = CornerButton("buttonShop", side, {160, 350}, {0, 0}, "round_orange", "icon_cart",
                                  N_("SHOP"), [central] {
                                    if (auto* s = central->GetComponent<ShopManager>()) s->ShowShopMenu();
                                  });
  ui->shopStatus = MakeImage("shopStatus", shop->transform(), At({70, 70}, {64, 64}), "badge")->gameObject();
  GameObject* missions = CornerButton("buttonMissions", side, {-160, 350}, {1, 0}, "round_purple",
                                      "icon_scroll", N_("MISSIONS"), [central] {
                                        if (auto* m = central->GetComponent<MissionManager>())
                                          m->ShowMission();
                                      });
  ui->missionStatus =
      MakeImage("missionStatus", missions->transform(), At({70, 70}, {64, 64}), "badge")->gameObject();

  // Coin video on the left, timed gift on the right.
  Button* adsCoin =
      MakeButton("btnAdsCoin", side, At({130, 0}, {180, 180}).Anchor({0, 0.5f}),
                 Face("round_green").Icon("icon_video", 100, {0, 0}), [ui] { ui->WatchAdToClaimCoin(); });
  ui->btnAdsCoin = adsCoin;
  Text* adsLabel = MakeText("coinAds", adsCoin->transform(), At({-20, -90.78f}, {200, 70}), "+75", 50, kGold);
  MakeImage("coinAdsIcon", adsLabel->transform(), At({80, 0}, {56, 56}), "coin");
  ui->coinAds = RectOf(adsLabel);

  Transform* gift = MakeRect("gift", side, At({-150, 0}, {200, 200}).Anchor({1, 0.5f}));
  Image* glow = MakeImage("giftEffect", gift, At({0, 0}, {330, 330}), "glow");
  Spin(MakeImage("giftEffectRays", glow->transform(), At({0, 0}, {330, 330}), "rays")->transform(), 8.0f);
  ui->giftEffect = glow->gameObject();
  Button* giftButton = MakeButton("buttonGift", gift, At({0, 0}, {180, 180}),
                                  Face("round_red").Icon("gift", 130, {0, 0}), [ui] { ui->ClaimGift(); });
  giftButton->interactable = false;
  ui->buttonGift = RectOf(giftButton);
  ui->textGiftTime = MakeText("textGiftTime", gift, At({0, -150}, {220, 110}), "00:00", 40)->ShrinkToFit(24);
  ui->textGiftTime->wrap = true;  // "reward is ready" takes two lines, clear of the screen edge

  ui->btnMoregames =
      MakeButton("btnMoregames", side, At({130, -260}, {180, 180}).Anchor({0, 0.5f}),
                 Face("round_blue").Icon("icon_grid", 100, {0, 0}), [ui] { ui->ShowMoreGames(); })
          ->gameObject();
  ui->btnMoregames->SetActive(false);
}

void BuildGameplayInfo(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  RectTransform* info = MakeRect("infoGameplay", canvas, Full(), false);
  ui->infoGameplay = info->gameObject();
  refs.screens.push_back(ui->infoGameplay);
  // First child, so every caption draws over it; the tap router finds it behind them by name.
  MakeFill("TouchArea", info, Full(), Color{1, 1, 1, 0}, true);

  ui->level = MakeText("level", info, At({-130, -88}, {520, 70}).Anchor({0.5f, 1}), "LEVEL 1", 56);
  RectTransform* bar = MakeRect("progressGameplay", info, At({-130, -155}, {520, 40}).Anchor({0.5f, 1}));
  ui->progressGameplay = bar->gameObject();
  MakeImage("progressBack", bar, Full(), "bar_back");
  Image* fill = MakeImage("progress", bar, Full(), "bar_fill");
  fill->type = Image::Type::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0.0f;
  ui->progress = fill;

  // The bonus timer takes the bar's place while the bar is hidden (the bonus stage).
  RectTransform* bonus = MakeRect("timeBonus", info, At({-130, -125}, {520, 110}).Anchor({0.5f, 1}), false);
  ui->timeBonus = bonus->gameObject();
  // The seconds stand large beside the bar rather than squeezed into it.
  MakeText("timeBonusCaption", bonus, At({-55, 37}, {410, 60}), "BONUS TIME", 50, kGold)->ShrinkToFit(30);
  MakeImage("timeBonusBack", bonus, At({-55, -30}, {410, 40}), "bar_back");
  Image* bonusFill = MakeImage("timeBonusSlider", bonus, At({-55, -30}, {410, 40}), "bar_fill_gold");
  bonusFill->type = Image::Type::Filled;
  bonusFill->fillMethod = FillMethod::Horizontal;
  ui->timeBonusSlider = bonusFill;
  ui->timeBonusText = MakeText("timeBonusText", bonus, At({210, 0}, {96, 110}), "8", 84);
  auto* follow = info->gameObject()->AddComponent<VisibleWhenHidden>();
  follow->watched = ui->progressGameplay;
  follow->target = ui->timeBonus;

  ui->textPoint = MakeText("textPoint", info, At({0, -262}, {600, 110}).Anchor({0.5f, 1}), "0", 100);

  // Lives: blades two abreast on the left, filled from the bottom row up, each with room around it
  // so 13 can be counted; a hollow mark stays where one was spent.
  RectTransform* lives =
      MakeRect("lifeContainer", info, At({95, 290}, {150, 770}).Anchor({0, 0}).Pivot({0.5f, 0}));
  ui->lifeContainer = lives->gameObject();
  constexpr int kIcons = 13;
  ui->lifesShadow.resize(kIcons);
  ui->lifes.resize(kIcons);
  auto slot = [](int i) {
    const float x = i % 2 == 0 ? -32.0f : 32.0f;
    const int row = i / 2;  // two icons a row
    return At({x, 60.0f + 108.0f * static_cast<float>(row)}, {36, 96}).Anchor({0.5f, 0});
  };
  for (int i = 0; i < kIcons; ++i) {
    const Place p = slot(i);
    ui->lifesShadow[i] = MakeImage("lifesShadow" + std::to_string(i), lives, p, "life_used")->gameObject();
    ui->lifesShadow[i]->SetActive(false);
  }
  for (int i = 0; i < kIcons; ++i) {
    const Place p = slot(i);
    ui->lifes[i] = MakeImage("lifes" + std::to_string(i), lives, p, "life")->gameObject();
  }

  // Floating scores above the tray, each hidden again once it has risen. They keep to the left of
  // the middle: the combo's burst stands on the right, and the stage coins fly up the right half
  // to the counter with their amount beside them. Slots used one after another stand far enough
  // apart for two-digit scores to rise side by side.
  for (int i = 0; i < 3; ++i) {
    Text* t = MakeText("textScore" + std::to_string(i), info, At({-400.0f + 205.0f * i, 420}, {360, 120}),
                       "+ 1", 90, kGold);
    auto* motion = t->gameObject()->AddComponent<FloatingCaption>();
    motion->rise = 160.0f;
    motion->seconds = 0.8f;
    motion->onPlayed = [ui, i] { ui->DisableTextScore(i); };
    t->gameObject()->SetActive(false);
    ui->textScore[i] = t->gameObject();
  }
  Image* badge = MakeImage("combo", info, At({300, 560}, {260, 260}), "burst");
  ui->combo = badge->gameObject();
  ui->textCombo = MakeText("textCombo", badge->transform(), At({0, 0}, {260, 140}), "X2", 96);
  auto* comboMotion = ui->textCombo->gameObject()->AddComponent<FloatingCaption>();
  comboMotion->seconds = 1.2f;
  comboMotion->onPlayed = [ui] { ui->HideCombo(); };
  ui->combo->SetActive(false);

  Text* failed =
      MakeText("textFailed", info, At({0, 200}, {1000, 200}), "FAILED!", 160, Color::Hex(0xff5a5a));
  failed->gameObject()->AddComponent<FloatingCaption>()->seconds = 1.5f;
  failed->gameObject()->SetActive(false);
  ui->textFailed = failed->gameObject();
}

}  // namespace

void ListScreensArt(std::vector<ArtItem>& out) {
  for (const auto& a : kScreenArt)
    out.push_back(ArtItem{.name = SpriteName(a.file),
                          .file = std::string("art/screens/") + a.file + ".svg",
                          .svg = "",
                          .width = a.width,
                          .height = a.height});
}

void BuildScreens(GameSceneRefs& refs) {
  auto* ui = refs.central->AddComponent<UIManager>();
  refs.uiManager = ui;
  Transform* canvas = refs.canvas->transform();

  BuildBackground();
  BuildStartMenu(refs, ui, canvas);
  BuildGameplayInfo(refs, ui, canvas);
  BuildMenus(refs, ui, canvas);
  // The coin counter and the panels that pay into it draw over everything, the mascot included.
  Transform* overlay = BuildOverlayCanvas();
  BuildRewardScreens(refs, ui, canvas, overlay);
  BuildCoinCounter(refs, ui, overlay);

  if (!refs.canvas->GetComponent<ScreenResolution>()) refs.canvas->AddComponent<ScreenResolution>();
}
