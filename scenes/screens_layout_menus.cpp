// The game scene's menus and reward screens: continue countdown, lose, win, rate, spin screen,
// gift panel, coin-video panel, and the level-complete and frenzy informs.
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "play/spinner.h"
#include "scenes/game_scene_parts.h"
#include "scenes/screens_layout_parts.h"
#include "scenes/screens_widgets.h"
#include "screens/show_on_enable.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"

using namespace screens_widgets;

namespace {

// Builds the menus and reward panels as widget trees and hands the parts that change later to
// UIManager fields. Screen makes a full-screen root, Card or ButtonStrip furnishes it, and button
// lambdas pass taps to UIManager, GameController or the Spinner. Siblings draw in the order they
// are made, so the sequence of calls decides what covers what. The GameSceneRefs members read here
// (central, gameController, wheel, templates) must be filled in beforehand, because they are read
// or captured at build time. Many parts start inactive, at zero scale, or both, and stay unseen
// until other code changes that.
constexpr Color kGold = Color::Hex(0xffd84a);
constexpr Color kDim = Color{0.02f, 0.04f, 0.12f, 0.72f};
// Serves as both the caption and the argument of ContinueGameByCoin, so the price shown and the
// price asked stay equal.
constexpr int kContinuePrice = 100;     // coins asked by the countdown's coin button
constexpr float kWheelAcross = 720.0f;  // the reward wheel on the spin screen

// A full-screen screen with a dark veil that also keeps taps off what lies behind.
RectTransform* Screen(GameSceneRefs& refs, const std::string& name, Transform* canvas) {
  // The final false creates the root inactive, so building a screen doesn't show it.
  RectTransform* r = MakeRect(name, canvas, Full(), false);
  // Must be the first child: widgets added later draw over the veil and get their taps before it
  // does.
  MakeFill(name + "Veil", r, Full(), kDim, true);
  // Registers the root alongside the start menu and the gameplay display. A full-screen root made
  // without this helper has to be added to the list by hand.
  refs.screens.push_back(r->gameObject());
  return r;
}

// A card with a ribbon title across its top edge.
Transform* Card(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, const char* cardFile,
                const char* ribbonFile, const std::string& title) {
  Transform* card = MakeImage(name, parent, At(pos, size), cardFile)->transform();
  // The ribbon's centre sits 10 units under the card's top edge. On an 800-high card that is y =
  // 390, so the 220-high ribbon spans 280 to 500 and rises 100 above the card; content should stay
  // below 280.
  Transform* ribbon =
      MakeImage(name + "Ribbon", card, At({0, size.y / 2 - 10}, {900, 220}), ribbonFile)->transform();
  MakeText(name + "Title", ribbon, At({0, 12}, {720, 120}), title, 76);
  // Returns the card, not the ribbon, so callers place their content relative to the card's
  // centre.
  return card;
}

// Lays three stars at x = -190, 0 and 190, the middle one larger and 30 units higher. The first
// `lit` of them from the left are filled: 0 gives three empty stars, 3 gives a full row.
void StarsRow(const std::string& name, Transform* parent, float y, int lit) {
  for (int i = 0; i < 3; ++i) {
    const float size = i == 1 ? 170.0f : 130.0f;
    MakeImage(name + std::to_string(i), parent,
              At({-190.0f + 190.0f * i, y + (i == 1 ? 30.0f : 0.0f)}, {size, size}),
              i < lit ? "star" : "star_empty");
  }
}

// The bottom strip the menus' buttons slide into (their hidden places are far below it).
Transform* ButtonStrip(const std::string& name, Transform* parent, float height) {
  // Anchor and pivot are both at the bottom centre, so the strip grows upwards from the screen's
  // bottom edge and its height is also the height of its top edge.
  return MakeRect(name, parent, At({0, 0}, {1080, height}).Anchor({0.5f, 0}).Pivot({0.5f, 0}));
}
// Here y runs from the strip's top edge to the button's top edge. With the lose menu's 406-high
// strip and hiddenY of -750, the button's top lies at 406 - 750 = -344, below the screen; the win
// menu gives 500 - 730 = -230. Changing a strip's height therefore moves both the hidden and the
// resting places.
Place StripButton(float x, float y) { return At({x, y}, {420, 175}).Anchor({0.5f, 1}).Pivot({0.5f, 1}); }

void BuildCountDown(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  GameController* gc = refs.gameController;
  RectTransform* menu = Screen(refs, "countDownMenu", canvas);
  menu->SetLocalScale({0, 0});
  ui->countDownMenu = menu->gameObject();
  Transform* card =
      Card("countDownCard", menu, {0, -120}, {860, 960}, "card_teal", "ribbon_orange", N_("CONTINUE?"));
  ui->levelCDLose = MakeText("levelCDLose", card, At({0, 330}, {700, 90}), "LEVEL 1", 60);
  ui->levelCDLose->bestFit = true;
  MakeImage("timeTrack", card, At({0, 125}, {320, 320}), "ring_track");
  Image* ring = MakeImage("timeSlider", card, At({0, 125}, {320, 320}), "ring");
  ring->type = Image::Type::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = 0;
  ui->timeSlider = ring;
  ui->timeText = MakeText("timeText", card, At({0, 125}, {260, 180}), "10", 150);
  // Both buttons stay inside the card's rim, well above its bottom edge.
  MakeButton("buttonContinueVideo", card, At({0, -125}, {560, 165}),
             Face("btn_green").Caption("CONTINUE", 62).Icon("icon_video", 96, {-200, 6}).CaptionAt({40, 6}),
             [gc] {
               if (gc) gc->WatchVideoToContinue();
             });
  MakeButton("buttonContinueCoins", card, At({0, -305}, {560, 165}),
             Face("btn_orange")
                 .Caption(std::to_string(kContinuePrice), 70)
                 .Icon("coin", 100, {-120, 6})
                 .CaptionAt({40, 6}),
             [gc] {
               if (gc) gc->ContinueGameByCoin(kContinuePrice);
             });
  Button* skip =
      MakeButton("btnSkip", menu, At({0, -700}, {460, 150}),
                 Face("btn_grey").Caption("NO THANKS", 50).CaptionAt({0, 6}), [ui] { ui->ShowLoseMenu(); });
  ui->btnSkip = RectOf(skip);
  ui->btnSkip->SetLocalScale({0, 0});
}

// The lose and win menus share one shape: a card with the attempt's result and two buttons that
// slide up from below. The names and looks differ; the table below holds them. Both strips put
// their resting buttons at one height (406 - 50 = 500 - 144), under the native strip's slot.
struct ResultMenu {
  // The two tables below fill these fields by position, so a field added or moved here must be
  // added or moved in both. Most of the strings are the names given to the widgets; they differ
  // between the menus so that the two sets stay distinct.
  const char *menu, *card, *cardFile, *ribbonFile, *title, *star;
  int stars;
  const char *level, *score, *coins, *coinsIcon, *strip;
  float stripHeight, hiddenY;
  const char *homeButton, *playButton, *playCaption, *playIcon;
};
constexpr ResultMenu kLoseMenu{
    "loseMenu", "popupLose", "card_red",  "ribbon_red",        N_("GAME OVER"), "loseStar",
    0,          "levelLose", "scoreLose", "coinsReceivedLose", "coinsLoseIcon", "loseButtons",
    406,        -750,        "btnMenu",   "btnContinue",       N_("RETRY"),     "icon_retry"};
constexpr ResultMenu kWinMenu{
    "winMenu", "popup",    "card_blue", "ribbon_green",     N_("WELL DONE!"), "winStar",
    3,         "levelWin", "scoreWin",  "coinsReceivedWin", "coinsWinIcon",   "winButtons",
    500,       -730,       "btnToSpin", "buttonNextLevel",  N_("NEXT"),       "icon_play"};

struct ResultWidgets {
  // Carries the finished parts back to BuildLose and BuildWin, which store them in their own
  // UIManager fields. The shared builder sets none of those fields itself.
  GameObject* menu;
  Transform* card;
  Text *level, *score, *coins;
  RectTransform *home, *play;
};

// Both menus go home from the left button and start the current level from the right one.
ResultWidgets BuildResultMenu(GameSceneRefs& refs, UIManager* ui, Transform* canvas, const ResultMenu& m) {
  GameController* gc = refs.gameController;
  // Value-initialised, so the pointers are null until assigned; each one is set before the return.
  ResultWidgets w{};
  RectTransform* menu = Screen(refs, m.menu, canvas);
  w.menu = menu->gameObject();
  w.card = Card(m.card, menu, {0, -90}, {860, 800}, m.cardFile, m.ribbonFile, m.title);
  StarsRow(m.star, w.card, 230, m.stars);
  w.level = MakeText(m.level, w.card, At({0, 60}, {760, 90}), "LEVEL 1", 68);
  w.score = MakeText(m.score, w.card, At({0, -70}, {760, 100}), "SCORE: 0", 76, kGold);
  // The box spans x = -200 to 420 and the text is left-aligned, so the number starts 15 units
  // right of the coin icon, whose right edge is at -215, however many digits it has.
  w.coins = MakeText(m.coins, w.card, At({110, -200}, {620, 90}), "COINS: 0", 64);
  w.coins->alignment = TextAnchor::MiddleLeft;
  for (Text* value : {w.level, w.score, w.coins}) value->bestFit = true;  // records run to seven digits
  MakeImage(m.coinsIcon, w.card, At({-260, -200}, {90, 90}), "coin");

  Transform* strip = ButtonStrip(m.strip, menu, m.stripHeight);
  // Built at its hidden height, out of sight. At x = -230 and 230 with a width of 420, the two
  // buttons leave a 40-unit gap between them.
  w.home = RectOf(
      MakeButton(m.homeButton, strip, StripButton(-230, m.hiddenY),
                 Face("btn_blue").Caption("HOME", 64).Icon("icon_home", 90, {-120, 8}).CaptionAt({40, 8}),
                 [ui] { ui->ShowStartMenu(); }));
  w.play = RectOf(
      MakeButton(
          m.playButton, strip, StripButton(230, m.hiddenY),
          Face("btn_green").Caption(m.playCaption, 64).Icon(m.playIcon, 90, {-120, 8}).CaptionAt({40, 8}),
          [gc] {
            if (gc) gc->StartGame();
          })
          ->transform());
  return w;
}

void BuildLose(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  const ResultWidgets w = BuildResultMenu(refs, ui, canvas, kLoseMenu);
  ui->loseMenu = w.menu;
  ui->popupLose = w.card;
  ui->levelLose = w.level;
  ui->scoreLose = w.score;
  ui->coinsReceivedLose = w.coins;
  ui->btnMenu = w.home;
  // btnContinue holds the RETRY button, which calls StartGame; it is separate from the countdown's
  // two continue buttons.
  ui->btnContinue = w.play;
}

void BuildWin(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  const ResultWidgets w = BuildResultMenu(refs, ui, canvas, kWinMenu);
  ui->winMenu = w.menu;
  ui->popup = w.card;
  ui->levelWin = w.level;
  ui->scoreWin = w.score;
  ui->coinsReceivedWin = w.coins;
  // btnToSpin holds the HOME button, whose tap opens the start menu, not the spin screen.
  ui->btnToSpin = w.home;
  ui->buttonNextLevel = w.play;
}

void BuildRate(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  RectTransform* panel = Screen(refs, "ratePanel", canvas);
  ui->ratePanel = panel->gameObject();
  Transform* card =
      Card("rateCard", panel, {0, -90}, {860, 800}, "card_blue", "ribbon_orange", N_("RATE US"));
  MakeText("rateQuestion", card, At({0, 200}, {760, 120}), "ENJOYING FRUIT SPIN?", 56)->bestFit = true;
  for (int i = 0; i < 5; ++i)
    MakeImage("rateStar" + std::to_string(i), card, At({-280.0f + 140.0f * i, 60}, {120, 120}), "star");
  Text* reward = MakeText("rateRewardText", card, At({0, -80}, {700, 90}), "+500 COINS", 64, kGold);
  ui->rateRewardText = reward->gameObject();
  Button* rate =
      MakeButton("btnRate", card, At({0, -240}, {480, 175}),
                 Face("btn_orange").Caption("RATE", 72).CaptionAt({0, 8}), [ui] { ui->ClaimRateReward(); });
  rate->gameObject()->AddComponent<UIAnimation>();
  ui->btnRate = rate->gameObject();
  MakeButton("buttonCloseRate", card, At({380, 350}, {150, 150}),
             Face("round_red").Icon("icon_close", 84, {0, 0}), [ui] { ui->HideRatePanel(); });
}

void BuildSpin(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  GameObject* central = refs.central;
  RectTransform* screen = Screen(refs, "spinUI", canvas);
  screen->SetLocalScale({0, 0});
  ui->spinUI = screen;
  // Centred on the same point as the wheel, (0, -170), and made first so that it turns behind it.
  Spin(MakeImage("spinRays", screen, At({0, -170}, {1200, 1200}), "rays")->transform(), 20.0f);
  Transform* ribbon = MakeImage("spinRibbon", screen, At({0, 330}, {900, 220}), "ribbon_orange")->transform();
  MakeText("spinTitle", ribbon, At({0, 12}, {720, 120}), "LUCKY SPIN", 80);

  // The wheel is built elsewhere and moved in here. Without one the screen is still built, but
  // ui->table is not set here.
  if (GameObject* wheel = refs.wheel) {
    wheel->transform()->SetParent(screen, false);
    // Anchors and anchored position exist only on a RectTransform; a wheel with a plain Transform
    // is reparented but not placed, scaled or stored.
    if (auto* r = dynamic_cast<RectTransform*>(wheel->transform())) {
      r->anchorMin = r->anchorMax = {0.5f, 0.5f};
      r->anchoredPosition = {0, -170};
      // Fitted to the space under the title whatever size the wheel was drawn at.
      const float across = r->sizeDelta.x > 0 ? r->sizeDelta.x : kWheelAcross;
      // A wheel drawn 900 units wide gets 720 / 900 = 0.8. A width of zero or less falls back to
      // 720, which gives scale 1 and avoids dividing by zero.
      r->SetLocalScale({kWheelAcross / across, kWheelAcross / across});
      ui->table = r;
    }
  }
  // Made after the wheel so it draws over the rim: the wheel's top is at -170 + 360 = 190, and the
  // pointer reaches down to about 148.
  MakeImage("spinPointer", screen, At({0, 215}, {100, 133}), "pointer");

  // Looks the Spinner up at each tap instead of at build time, so the component may be added to
  // central after this screen is built.
  auto spinner = [central]() -> Spinner* { return central ? central->GetComponent<Spinner>() : nullptr; };
  Button* spinButton = MakeButton("buttonSpin", screen, At({0, -680}, {440, 175}),
                                  Face("btn_orange").Caption("SPIN", 76).CaptionAt({0, 8}), [ui, spinner] {
                                    // Comes before Spin so that the button is already dealt with
                                    // when the wheel starts.
                                    ui->DisableButtonSpin();
                                    if (auto* s = spinner()) s->Spin();
                                  });
  ui->buttonSpin = spinButton->gameObject();

  // Beside "NEXT" (moved to x = -180 when both show), a little wider for the icon and caption.
  RectTransform* watch = MakeRect("buttonWatchAd", screen, At({190, -680}, {360, 175}));
  // The outer rect's scale shows and hides the button, while the pulsing UIAnimation sits on the
  // inner one, so the two don't overwrite each other's scale.
  watch->SetLocalScale({0, 0});
  Button* watchButton = MakeButton(
      "buttonWatchVideo", watch, At({0, 0}, {360, 175}),
      Face("btn_green").Caption("AGAIN", 54).Icon("icon_video", 72, {-108, 8}).CaptionAt({0, 8}), [spinner] {
        if (auto* s = spinner()) s->WatchVideoToSpin();
      });
  watchButton->gameObject()->AddComponent<UIAnimation>()->scaleSize = true;
  ui->buttonWatchAd = watch->gameObject();

  // Shares its place with SPIN, and zero scale keeps it out of sight at first. Moved to x = -180
  // it spans -350 to -10, and the video button starts at 10, which leaves a 20-unit gap.
  Button* next =
      MakeButton("buttonNext", screen, At({0, -680}, {340, 175}),
                 Face("btn_blue").Caption("NEXT", 64).CaptionAt({0, 8}), [ui] { ui->ShowWinMenu(); });
  ui->buttonNext = RectOf(next);
  ui->buttonNext->SetLocalScale({0, 0});
}

void BuildGiftPanel(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  RectTransform* panel = Screen(refs, "giftPanel", canvas);
  ui->giftPanel = panel->gameObject();
  Image* rays = MakeImage("claimGiftEffect", panel, At({0, 150}, {1000, 1000}), "rays");
  Spin(rays->transform(), 12.0f);
  ui->claimGiftEffect = rays;
  ui->giftReward = RectOf(MakeImage("giftReward", panel, At({0, 180}, {440, 440}), "gift_open"));
  ui->giftClaimEffect =
      MakeImage("giftClaimEffect", panel, At({0, 220}, {560, 560}), "sparkle")->gameObject();
  // Under the amount: the amount rises to the coin counter at the top right, across the upper half.
  MakeText("giftTitle", panel, At({0, -330}, {900, 120}), "FREE GIFT!", 100, kGold)->ShrinkToFit(56);
  Text* amount = MakeText("textCoinGift", panel, At({0, -155}, {600, 150}), "+ 0", 120, kGold);
  amount->bestFit = true;
  ui->textCoinGift = amount;
  ui->textCoinGiftPos = RectOf(amount);
  panel->gameObject()->AddComponent<ShowOnEnable>()->parts = {ui->giftReward->gameObject(),
                                                              rays->gameObject()};
}

void BuildCoinAdsPanel(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  RectTransform* panel = Screen(refs, "coinAdsPanel", canvas);
  ui->coinAdsPanel = panel;
  Spin(MakeImage("coinAdsRays", panel, At({0, 120}, {900, 900}), "rays")->transform(), 14.0f);
  MakeImage("coinAdsCoin", panel, At({0, 160}, {300, 300}), "coin");
  MakeText("coinAdsTitle", panel, At({0, 480}, {900, 120}), "VIDEO REWARD", 90, kGold)->ShrinkToFit(50);
  ui->textValueCoinAds = MakeText("textValueCoinAds", panel, At({0, -120}, {600, 150}), "+ 0", 120, kGold);
  ui->textValueCoinAds->bestFit = true;

  Image* flying = MakeImage("coinAdsPrefab", refs.templates->transform(), At({0, 0}, {110, 110}), "coin");
  flying->transform()->SetLocalScale({0, 0});
  ui->coinAdsPrefab = flying->gameObject();
}

void BuildInforms(UIManager* ui, Transform* canvas) {
  Transform* informs = MakeRect("informs", canvas, Full());
  // Below the tray's centre, where the stage coins start their flight up to the counter and the
  // floating scores rise.
  Transform* complete = MakeRect("textInform", informs, At({0, 110}, {1000, 400}), false);
  complete->SetLocalScale({0, 0});
  Spin(MakeImage("textInformRays", complete, At({0, 0}, {700, 700}), "rays")->transform(), 10.0f);
  // Apart enough for the accents over capitals of other languages (NÍVEL, ПРОЙДЕН).
  MakeText("textInformCaption", complete, At({0, 72}, {1000, 150}), "LEVEL", 130, kGold)->ShrinkToFit(70);
  MakeText("textInformCaption2", complete, At({0, -70}, {1000, 150}), "COMPLETE!", 130)->ShrinkToFit(70);
  ui->textInform = complete;

  Image* badge = MakeImage("weponReward", informs, At({0, -310}, {520, 520}), "card_small");
  MakeText("weponRewardTitle", badge->transform(), At({0, 190}, {500, 90}), "NEW WEAPON!", 60, kGold);
  Image* icon = MakeImage("iconWeponReward", badge->transform(), At({0, -30}, {140, 380}), "star");
  icon->preserveAspect = true;
  icon->transform()->SetLocalRotation(-35.0f);
  ui->iconWeponReward = icon;
  ui->weponReward = RectOf(badge);
  badge->gameObject()->SetActive(false);

  // Always active; its scale shows and hides it.
  Transform* frenzy = MakeRect("frenzyInform", informs, At({0, 300}, {1000, 400}));
  frenzy->SetLocalScale({0, 0});
  MakeImage("frenzyBurst", frenzy, At({0, 0}, {620, 620}), "burst");
  MakeText("frenzyCaption", frenzy, At({0, 20}, {1000, 180}), "FRENZY!", 150);
  MakeText("frenzyHint", frenzy, At({0, -120}, {1000, 90}), "CUT THEM ALL!", 60, kGold);
  ui->frenzyInform = frenzy;
}

}  // namespace

// Keep the order when adding a menu: these screens share one canvas, so a later one covers an
// earlier one.
void BuildMenus(GameSceneRefs& refs, UIManager* ui, Transform* canvas) {
  BuildCountDown(refs, ui, canvas);
  BuildLose(refs, ui, canvas);
  BuildWin(refs, ui, canvas);
  BuildSpin(refs, ui, canvas);
  BuildRate(refs, ui, canvas);  // after the spin screen: the panel may follow it and must be in front
}

// The informs go on the main canvas, while the two paying panels go on the overlay. BuildScreens
// adds the coin counter to that overlay afterwards, which keeps the counter in front of the
// panels' veils; building it earlier would dim it.
void BuildRewardScreens(GameSceneRefs& refs, UIManager* ui, Transform* canvas, Transform* overlay) {
  BuildInforms(ui, canvas);
  BuildGiftPanel(refs, ui, overlay);
  BuildCoinAdsPanel(refs, ui, overlay);
}
