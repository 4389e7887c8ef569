// The progression part of the game scene: the components on the central object, the sound
// object, the missions and daily bonus panels (the shop, mascot and coins have their own files).
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/cat_animation_manager.h"
#include "progression/daily_bonus_manager.h"
#include "progression/mission_manager.h"
#include "progression/shop_manager.h"
#include "progression/sound_manager.h"
#include "scenes/game_scene_parts.h"
#include "scenes/progression_scene.h"
#include "scenes/wepon_art.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"

namespace progression_scene {
namespace {

// Builds the missions and daily bonus panels and the sound object, and stores the widgets in the
// manager components that later change them. BuildProgressionPanels is the entry point: it checks
// the references, fills in the UI manager and its weapon icons, makes sure the managers exist, and
// then runs the builders. That order matters because the builders here fetch their manager with
// GetComponent and use it without a check. Button handlers keep plain pointers to the managers, so
// the managers must outlive the buttons.
template <class T>
T* Ensure(GameObject* o) {
  // A component already on the object is returned with its state untouched, so repeated calls
  // never stack a second one.
  if (T* existing = o->GetComponent<T>()) return existing;
  return o->AddComponent<T>();
}

// ---- sound ----
void BuildSoundObject(GameSceneRefs& refs) {
  GameObject* sound = GameObject::Create(GameObject::Def{.name = "SoundManager", .tag = "SoundManager"});
  auto* source = sound->AddComponent<AudioSource>();
  source->volume = 1.0f;
  auto* manager = sound->AddComponent<SoundManager>();
  // The position in the list is the fruit sound index: i = 3 asks for "cut3". SynthesiseGameSounds
  // registers the clips through the same ClipName and the same count, so both sides have to change
  // together.
  for (int i = 0; i < kFruitSounds; ++i)
    manager->soundFruits.push_back(ClipLibrary::Get(ClipName(kClipCut, i)));
  for (int i = 0; i < kSplatters; ++i)
    manager->splatters.push_back(ClipLibrary::Get(ClipName(kClipSplatter, i)));
  manager->missedSound = ClipLibrary::Get(kClipMissed);
  manager->bgLoopSound = ClipLibrary::Get(kClipBgLoop);
  manager->buttonSound = ClipLibrary::Get(kClipButton);
  manager->completeSound = ClipLibrary::Get(kClipComplete);
  manager->giftSound = ClipLibrary::Get(kClipGift);
  manager->claimSpinSound = ClipLibrary::Get(kClipClaimSpin);
  manager->spinSound = ClipLibrary::Get(kClipSpin);
  manager->sadSound = ClipLibrary::Get(kClipSad);
  manager->happySound = ClipLibrary::Get(kClipHappy);
  manager->winSound = ClipLibrary::Get(kClipWin);
  manager->coinSound = ClipLibrary::Get(kClipCoin);
  // The UI manager receives the object, not its SoundManager component. With no UI manager the
  // sound object is still built but stays unlinked.
  if (refs.uiManager) refs.uiManager->soundManager = sound;
}

}  // namespace

// ---- missions ----
void BuildMissionsPanel(GameSceneRefs& refs) {
  auto* missions = refs.central->GetComponent<MissionManager>();
  Transform* canvas = refs.canvas->transform();
  missions->tempFloor = MakeFloor(canvas);

  GameObject* panel = MakeWidget("mission", canvas, {0, -110}, {960, 1300}, false);
  AddImage(panel, "panel");
  Rect(panel)->SetLocalScale({0, 0});
  missions->mission = Rect(panel);
  refs.screens.push_back(panel);
  MakeTitle(panel->transform(), "MISSIONS", {90, 640});
  MakeButton("buttonCloseMissions", panel->transform(), {430, 610}, {150, 155}, "btn_round",
             BackToStartMenu(refs.uiManager));

  const char* kIcons[MissionManager::kKinds] = {"mission_fruit", "mission_level", "mission_atonce",
                                                "mission_video", "mission_throw", "mission_points"};
  for (int k = 0; k < MissionManager::kKinds; ++k)
    missions->icons[k] = SpriteLibrary::Get(SpriteName(kIcons[k]));

  constexpr float kRowY[MissionManager::kSlots] = {340, 40, -260};
  constexpr float kRowOut[MissionManager::kSlots] = {-750, 750, -750};
  for (int slot = 0; slot < MissionManager::kSlots; ++slot) {
    const std::string n = std::to_string(slot);
    GameObject* row =
        MakeWidget("missions" + n, panel->transform(), {kRowOut[slot], kRowY[slot]}, {900, 280});
    AddImage(row, "row");
    missions->missions[slot] = Rect(row);
    Transform* rt = row->transform();

    GameObject* icon = MakeWidget("iconMissions" + n, rt, {-350, 0}, {160, 160});
    missions->iconMissions[slot] = AddImage(icon, "mission_fruit");

    GameObject* content = MakeWidget("contentMission" + n, rt, {90, 72}, {720, 70});
    Text* text = AddText(content, "", 34, Color::Hex(0x2a2370));
    text->alignment = TextAnchor::MiddleLeft;
    text->outline = false;
    missions->contentMission[slot] = text;

    GameObject* progress = MakeWidget("progressMission" + n, rt, {-150, -50}, {260, 64});
    AddImage(progress, "bar");
    AddText(MakeWidget("progressText", progress->transform(), {0, 0}, {260, 64}), "0/0", 40);
    missions->progressMission[slot] = progress;

    // The reward label sits in a small box whose origin the label's offsets are measured from.
    GameObject* rewardBox = MakeWidget("rewardBox", rt, {190, -50}, {10, 10});
    AddImage(MakeWidget("rewardCoin", rewardBox->transform(), {-172, 0}, {64, 64}), "coin");
    GameObject* reward = MakeWidget("coinReward" + n, rewardBox->transform(), {-90, 0}, {150, 64});
    AddText(MakeWidget("coinRewardText", reward->transform(), {0, 0}, {150, 64}), "+0", 44,
            Color::Hex(0xffb020));
    missions->coinReward[slot] = reward;

    GameObject* go = MakeButton("buttonGo" + n, rt, {315, -40}, {210, 130}, "btn_blue",
                                [missions, slot] { missions->DoMission(slot); });
    AddCaption(go, "GO", 56);
    missions->goButtons[slot] = go;

    GameObject* claim = MakeButton("claimButtons" + n, rt, {315, -40}, {210, 130}, "btn_green",
                                   [missions, slot] { missions->ClaimMission(slot); });
    AddCaption(claim, "CLAIM", 46);
    auto* bounce = claim->AddComponent<UIAnimation>();
    bounce->originalPos = Rect(claim);
    claim->SetActive(false);
    missions->claimButtons[slot] = claim;

    // The claimed mark takes the go button's place for good: a greyed "done" face with a tick that
    // takes the taps meant for what lies under it.
    GameObject* claimed = MakeWidget("claimedButtons" + n, rt, {315, -40}, {210, 130}, false);
    AddImage(claimed, "btn_grey")->raycastTarget = true;
    AddImage(MakeWidget("claimedTick", claimed->transform(), {0, 6}, {96, 96}), "tick");
    missions->claimedButtons[slot] = claimed;
  }
  AddText(MakeWidget("missionsHint", panel->transform(), {0, -500}, {900, 60}), "New missions every day!", 40,
          Color::Hex(0xdfe6ff))
      ->ShrinkToFit(24);
}

// ---- daily bonus ----
void BuildDailyBonusPanel(GameSceneRefs& refs) {
  auto* daily = refs.central->GetComponent<DailyBonusManager>();
  Transform* canvas = refs.canvas->transform();
  daily->tempFloor = MakeFloor(canvas);

  GameObject* panel = MakeWidget("dailyBonus", canvas, {0, -130}, {980, 1260}, false);
  AddImage(panel, "panel_tall");
  daily->dailyBonus = panel;
  refs.screens.push_back(panel);
  Transform* pt = panel->transform();
  MakeTitle(pt, "DAILY BONUS", {100, 620});

  daily->weponHidden = SpriteLibrary::Get(SpriteName("mystery"));
  // Cells: days 1-4 on the first row, 5-7 on the second; day 7 pays the most, so it shows a stack.
  const Vec2 kCellPos[DailyBonusManager::kDays] = {
      {-352.5f, 370}, {-117.5f, 370}, {117.5f, 370}, {352.5f, 370}, {-235, 50}, {0, 50}, {235, 50}};
  for (int d = 0; d < DailyBonusManager::kDays; ++d) {
    GameObject* cell = MakeWidget("dailyRewards" + std::to_string(d), pt, kCellPos[d], {220, 290});
    AddImage(cell, "cell");
    daily->dailyRewards[d] = cell;
    Transform* ct = cell->transform();
    // child 0: the reward face with the today glow, the coin face and the weapon face
    GameObject* face = MakeWidget("rewardFace", ct, {0, -10}, {210, 200});
    AddImage(MakeWidget("todayGlow", face->transform(), {0, 10}, {240, 290}, false), "cell_glow");
    GameObject* coins = MakeWidget("coinFace", face->transform(), {0, 0}, {200, 180});
    AddImage(MakeWidget("coinStack", coins->transform(), {0, 20}, {d == 6 ? 170.0f : 130.0f, 118}),
             "coin_stack");
    // Dark on the cream cell, where pale gold would wash out.
    Text* amount = AddText(MakeWidget("coinAmount", coins->transform(), {0, -62}, {200, 60}),
                           std::to_string(daily->rewardValues[d]), 46, Color::Hex(0x7a3a00));
    amount->outline = false;
    GameObject* weponFace = MakeWidget("weponFace", face->transform(), {0, 0}, {200, 180}, false);
    Image* weponImage =
        AddImage(MakeWidget("weponImage", weponFace->transform(), {0, 0}, {150, 190}), "mystery");
    weponImage->preserveAspect = true;
    // child 1: the day caption
    AddText(MakeWidget("dayLabel", ct, {0, 112}, {200, 56}), "", 40)->Say(Message("DAY %d").Arg(d + 1));
    // child 2: the claimed mark (a green rim and a tick in the corner, leaving the amount readable);
    // child 3: the unclaimed face; child 4: the today marker
    GameObject* claimedMark = MakeWidget("claimedMark", ct, {0, 0}, {220, 290}, false);
    AddImage(claimedMark, "claimed_veil");
    AddImage(MakeWidget("claimedTick", claimedMark->transform(), {72, 40}, {64, 64}), "tick");
    AddImage(MakeWidget("unclaimedFace", ct, {0, 0}, {220, 290}), "cell_frame");
    GameObject* today = MakeWidget("todayMarker", ct, {0, -146}, {170, 60}, false);
    AddImage(today, "today");
    AddText(MakeWidget("todayText", today->transform(), {0, 2}, {170, 56}), "TODAY", 34);
  }

  GameObject* claim = MakeButton("buttonClaim", pt, {-230, -470}, {400, 167}, "btn_green",
                                 [daily] { daily->ClaimDailyBonus(); });
  AddCaption(claim, "CLAIM", 62);
  daily->buttonClaim = claim->transform();
  GameObject* claimed = MakeWidget("buttonClaimed", pt, {-230, -470}, {400, 167}, false);
  AddImage(claimed, "btn_grey");
  AddCaption(claimed, "CLAIMED", 56);
  daily->buttonClaimed = claimed->transform();
  GameObject* watch = MakeButton("buttonWatchAds", pt, {230, -470}, {400, 167}, "btn_orange",
                                 [daily] { daily->WatchVideoGetDouble(); });
  AddImage(MakeWidget("videoIcon", watch->transform(), {-110, 8}, {110, 90}), "video");
  AddCaption(watch, "x2", 70, {60, 6});
  daily->buttonWatchAds = watch->transform();
  daily->watchAdsLoop =
      Tweens::Scale(watch->transform(), 1.08f, 0.55f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  AddText(MakeWidget("dailyHint", pt, {0, -270}, {900, 60}), "Come back every day for bigger rewards!", 36,
          Color::Hex(0xdfe6ff))
      ->ShrinkToFit(24);

  // The reward inform: a burst behind a card that names what was paid.
  GameObject* effect = MakeWidget("effect", canvas, {0, 60}, {900, 900});
  AddImage(effect, "burst");
  Rect(effect)->SetLocalScale({0, 0});
  Tweens::LocalRotate(effect->transform(), -360.0f, 8.0f, RotateMode::FastBeyond360)
      .SetLoops(-1)
      .SetEase(Ease::Linear);
  daily->effect = effect;
  GameObject* inform = MakeWidget("inform", canvas, {0, 60}, {760, 560}, false);
  AddImage(inform, "panel");
  Rect(inform)->SetLocalScale({0, 0});
  daily->inform = inform->transform();
  refs.screens.push_back(inform);
  AddText(MakeWidget("informTitle", inform->transform(), {0, 190}, {700, 90}), "YOU GOT", 66,
          Color::Hex(0xffe14d));
  // The slots are laid out by small offsets, so their row is drawn at twice its size.
  GameObject* slots = MakeWidget("rewardSlots", inform->transform(), {0, -40}, {340, 160});
  Rect(slots)->SetLocalScale({2.0f, 2.0f});
  auto weponSlot = [&](const std::string& name) {
    GameObject* slot = MakeWidget(name, slots->transform(), {0, 0}, {80, 130});
    Image* image = AddImage(slot, "mystery");
    image->preserveAspect = true;
    Rect(slot)->SetLocalRotation(-20.0f);
    return std::pair<RectTransform*, Image*>{Rect(slot), image};
  };
  auto [w1, i1] = weponSlot("weponClaimed1");
  auto [w2, i2] = weponSlot("weponClaimed2");
  daily->weponClaimed1 = w1;
  daily->weponIconClaimed1 = i1;
  daily->weponClaimed2 = w2;
  daily->weponIconClaimed2 = i2;
  GameObject* coinGroup = MakeWidget("coinClaimed", slots->transform(), {0, 0}, {120, 60});
  daily->coinClaimed = Rect(coinGroup);
  GameObject* amount = MakeWidget("coinAmountClaimed", coinGroup->transform(), {18, 0}, {120, 50});
  daily->coinAmountClaimed = AddText(amount, "0", 34, Color::Hex(0xffe14d));
  // The coin icon belongs to the amount, so a weapon-only reward shows no stray coin.
  AddImage(MakeWidget("coinClaimedIcon", amount->transform(), {-74, 0}, {40, 40}), "coin");
}

}  // namespace progression_scene

// Meant to run once per scene. Ensure and the empty check on the weapon icons prevent duplicates
// of those, but a second call would build another set of panels and another sound object.
void BuildProgressionPanels(GameSceneRefs& refs) {
  using namespace progression_scene;
  // The builders dereference both pointers freely, so this check comes before anything is created
  // and a failed call leaves refs unchanged.
  if (!refs.central || !refs.canvas) {
    Log::Error("BuildProgressionPanels: the central object and the canvas must be built first");
    return;
  }
  // Must come before the builders, which copy this pointer into handlers, and before the icon
  // list, which the shop items read as they are built. It may still be null: then the icons are
  // skipped and the close buttons do nothing.
  if (!refs.uiManager) refs.uiManager = refs.central->GetComponent<UIManager>();
  // The weapon icons of the shop, the daily rewards and the level rewards, by weapon index.
  if (refs.uiManager && refs.uiManager->weponSprites.empty())
    for (int i = 0; i < WeponArt::kCount; ++i)
      refs.uiManager->weponSprites.push_back(SpriteLibrary::Get(WeponArt::IconName(i)));
  // All managers are in place before the first builder runs, since the builders look them up and
  // do not add them.
  Ensure<MissionManager>(refs.central);
  Ensure<DailyBonusManager>(refs.central);
  Ensure<ShopManager>(refs.central);
  Ensure<CatAnimationManager>(refs.central);
  BuildSoundObject(refs);
  BuildMissionsPanel(refs);
  BuildShopPanel(refs);
  BuildDailyBonusPanel(refs);
  BuildCoinEffects(refs);
  BuildMascot(refs);
}
