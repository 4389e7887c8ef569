// UIManager, screen flow: start menu, settings, gameplay info, continue countdown, lose, win, rate
// panel, spin screen and the mascot pose shown on each.
#include <functional>
#include <string>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/draw_rate.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "progression/daily_bonus_manager.h"
#include "progression/mission_manager.h"
#include "progression/shop_manager.h"
#include "progression/sound_manager.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"
#include "screens/widget_ops.h"
#include "services/bridge/bridge_controller.h"

using namespace widget_ops;

namespace {
// Serves as both the starting value and the slider's divisor, so the fill starts at 1 and falls to
// 0 whatever length is set here.
constexpr float kCountDownSeconds = 10.0f;

Message LevelCaption(int level) { return Message("LEVEL %d").Arg(level); }
SoundManager* Sound() { return SoundManager::Instance; }
void RequestInterstitial(bool isNext) {
  if (BridgeController::instance) BridgeController::instance->ShowIntersitialAd(isNext, nullptr);
}
}  // namespace

// Prefers a controller on this same object and falls back to the shared instance. The result can
// still be null, which is why callers test it before use.
GameController* UIManager::Controller() const {
  if (auto* gc = GetComponent<GameController>()) return gc;
  return GameController::Instance;
}
// This lookup and the two below find managers attached to the same object and yield null when one
// is absent. Callers treat that as "nothing to show" rather than as an error.
MissionManager* UIManager::Missions() const { return GetComponent<MissionManager>(); }
ShopManager* UIManager::Shop() const { return GetComponent<ShopManager>(); }
DailyBonusManager* UIManager::DailyBonus() const { return GetComponent<DailyBonusManager>(); }

void UIManager::Start() {
  DrawRate::SetSmoothMenus(PlayerPrefs::GetString(PlayerRecord::kSmoothMenus) == "on");
  countTime = false;
  time = kCountDownSeconds;
  UpdateCoin(0);
  StartCoinAdsMotion();
}

void UIManager::Update() { UpdatePoint(); }

// The continue countdown, the frenzy inform and the bonus timer share `time`/`countTime`; the
// flow never runs two at once, and this keeps it so when a screen is re-entered within a frame.
void UIManager::StartTimeRoutine(Routine routine) {
  // The old routine has to stop before its handle is replaced. Two live routines would both
  // subtract from `time` each frame and the clock would run at double speed.
  if (timeRoutine_.IsRunning()) StopCoroutine(timeRoutine_);
  timeRoutine_ = StartCoroutine(std::move(routine));
}

// ---- Start menu ----

void UIManager::ShowStartMenu() {
  Show(btnMoregames, false);
  Show(startMenu, true);
  Show(uiSupporting, true);
  if (auto* gc = Controller()) gc->AnimWeponStart();
  auto* missions = Missions();
  auto* shop = Shop();
  Show(missionStatus, missions && missions->CheckStatusMission());
  Show(shopStatus, shop && shop->CheckEnoughToBuy());
  ShowCat(1);
  SetText(textLevelSM, Message("LEVEL %d - HIGHSCORE: %d")
                           .Arg(PlayerRecord::Level())
                           .Arg(PlayerPrefs::GetInt(PlayerRecord::kHighscore)));
  ShowCash();
  HideOtherScreens(ScreenId::StartMenu);
}

void UIManager::HideStartMenu() {
  // The strip is reset closed: an opening still running would unroll it again behind the level.
  if (settingRoutine_.IsRunning()) StopCoroutine(settingRoutine_);
  settingRoutine_ = {};
  Show(uiSupporting, false);
  if (settingBG) settingBG->fillAmount = kSettingClosed;
  Show(musicPanel, false);
  Show(soundPanel, false);
  Show(smoothPanel, false);
  Show(languagePanel, false);
  isShowingSetting = false;
  Show(startMenu, false);
  ShowCash();
}

void UIManager::ShowMoreGames() {
  if (BridgeController::instance) BridgeController::instance->Moregames();
}

// ---- Settings panel ----

void UIManager::Setting() {
  // One motion at a time: a tap during the opening starts it again rather than running two.
  if (settingRoutine_.IsRunning()) StopCoroutine(settingRoutine_);
  settingRoutine_ = StartCoroutine(isShowingSetting ? CloseSetting() : OpenSetting());
}

Routine UIManager::OpenSetting() {
  Show(musicPanel, true);
  Show(soundPanel, true);
  Show(smoothPanel, true);
  if (PlayerPrefs::GetString(PlayerRecord::kSmoothMenus) == "on")
    OnSmoothMenus();
  else
    OffSmoothMenus();
  Show(languagePanel, true);
  if (PlayerPrefs::GetString(PlayerRecord::kVibrate) == "on")
    OnVibrate();
  else
    OffVibrate();
  if (PlayerPrefs::GetString(PlayerRecord::kSound) == "on")
    OnSound();
  else
    OffSound();
  co_await NextFrame{};
  while (true) {
    if (!settingBG || !(settingBG->fillAmount < 1.0f)) {
      isShowingSetting = true;
      co_return;
    }
    settingBG->fillAmount += 2.0f * Time::deltaTime;
    co_await NextFrame{};
  }
}

Routine UIManager::CloseSetting() {
  Show(musicPanel, false);
  Show(soundPanel, false);
  Show(smoothPanel, false);
  Show(languagePanel, false);
  co_await NextFrame{};
  while (true) {
    if (!settingBG || !(settingBG->fillAmount > kSettingClosed)) {
      if (settingBG) settingBG->fillAmount = kSettingClosed;
      isShowingSetting = false;
      co_return;
    }
    settingBG->fillAmount -= 2.0f * Time::deltaTime;
    co_await NextFrame{};
  }
}

namespace {
// Sound is switched through the volume alone, so playback goes on while muted and is heard again
// from wherever it has got to.
void SetSourceVolume(GameObject* soundObject, float volume) {
  if (!soundObject) return;
  if (auto* source = soundObject->GetComponent<AudioSource>()) source->volume = volume;
}
// Saves straight after the write, so a choice is not lost if the game is closed soon afterwards.
void StoreSetting(const char* key, const char* value) {
  PlayerPrefs::SetString(key, value);
  PlayerPrefs::Save();
}
}  // namespace

// OpenSetting calls this as well, so showing the panel applies the stored choice again and
// rewrites the same value.
void UIManager::OnSound() {
  SetSourceVolume(soundManager, 1.0f);
  Show(buttonSoundOff, false);
  Show(buttonSoundOn, true);
  StoreSetting(PlayerRecord::kSound, "on");
}

void UIManager::OffSound() {
  SetSourceVolume(soundManager, 0.0f);
  Show(buttonSoundOff, true);
  Show(buttonSoundOn, false);
  StoreSetting(PlayerRecord::kSound, "off");
}

// Changes only the two buttons and the stored flag; no vibration is started or stopped from here.
void UIManager::OnVibrate() {
  Show(buttonVibrateOff, false);
  Show(buttonVibrateOn, true);
  StoreSetting(PlayerRecord::kVibrate, "on");
}

void UIManager::OffVibrate() {
  Show(buttonVibrateOff, true);
  Show(buttonVibrateOn, false);
  StoreSetting(PlayerRecord::kVibrate, "off");
}

void UIManager::OnSmoothMenus() {
  Show(buttonSmoothOff, false);
  Show(buttonSmoothOn, true);
  StoreSetting(PlayerRecord::kSmoothMenus, "on");
  DrawRate::SetSmoothMenus(true);
}

void UIManager::OffSmoothMenus() {
  Show(buttonSmoothOff, true);
  Show(buttonSmoothOn, false);
  StoreSetting(PlayerRecord::kSmoothMenus, "off");
  DrawRate::SetSmoothMenus(false);
}

// ---- Gameplay info ----

void UIManager::ShowInfoGameplay() {
  Show(infoGameplay, true);
  SetText(level, LevelCaption(PlayerRecord::Level()));
  // Together with the next two lines this undoes the bonus round, in which ShowCountDownTimeBonus
  // hides the progress bar and the level caption.
  Show(timeBonus, false);
  Show(progressGameplay, true);
  Show(level, true);
  ShowCat(3);
  HideOtherScreens(ScreenId::InfoGameplay);
}

// Takes down the lives and the failed text too, so neither is still switched on when the next
// level shows this screen.
void UIManager::HideInfoGameplay() {
  HideLife();
  Show(textFailed, false);
  Show(infoGameplay, false);
}

// ---- Continue countdown ----

void UIManager::ShowCountDownMenu() {
  Show(countDownMenu, true);
  if (auto* s = Sound()) s->PlaySadSound();
  SetText(levelCDLose, LevelCaption(PlayerRecord::Level()));
  ShowCat(5);
  if (countDownMenu) ScaleTo(countDownMenu->transform(), 1.0f, 0.15f);
  // `countTime` and `time` must be set before the routine starts, because CountDownToLose quits as
  // soon as it finds `countTime` false.
  countTime = true;
  time = kCountDownSeconds;
  StartTimeRoutine(CountDownToLose());
  HideOtherScreens(ScreenId::CountDown);
}

// Ends in one of two ways: HideCountDownMenu clears `countTime` when the player leaves the menu,
// or the time runs out and the lose menu opens.
Routine UIManager::CountDownToLose() {
  bool btnShowing = false;
  while (true) {
    if (!countTime) co_return;
    // A video covers the game as it would on a phone, where the game is paused behind it: the
    // countdown holds, so a continue watched to the end never arrives after the lose menu.
    if (BridgeController::instance && BridgeController::instance->IsFullScreenAdShowing()) {
      co_await NextFrame{};
      continue;
    }
    time -= Time::deltaTime;
    if (timeSlider) timeSlider->fillAmount = time / kCountDownSeconds;
    // Adding 1 before the cut to a whole number rounds the seconds up: 9.98 shows 10 and 0.4 shows
    // 1, so 0 appears only once the time is below zero.
    SetText(timeText, std::to_string(static_cast<int>(time + 1.0f)));
    // The skip button appears three seconds into the ten. The flag makes the tween start once
    // instead of restarting on every later frame.
    if (time <= 7.0f && !btnShowing) {
      btnShowing = true;
      ScaleTo(btnSkip, 1.0f, 0.25f);
    }
    if (time < 0.0f) {
      // Clearing the flag first makes this the only pass that opens the lose menu; the loop
      // resumes on the next frame, sees it and ends.
      countTime = false;
      time = kCountDownSeconds;
      ShowLoseMenu();
    }
    co_await NextFrame{};
  }
}

// Clearing `countTime` is what stops CountDownToLose. Both scales go to zero so that the next
// showing can grow the menu and the skip button from nothing.
void UIManager::HideCountDownMenu() {
  countTime = false;
  ScaleNow(btnSkip, 0.0f);
  if (countDownMenu) ScaleNow(countDownMenu->transform(), 0.0f);
  Show(countDownMenu, false);
}

// ---- Lose menu ----

void UIManager::RaiseHighscore(int points) {
  // Only a strictly higher score is written, so equal or lower results cause no save.
  if (PlayerPrefs::GetInt(PlayerRecord::kHighscore) < points) {
    PlayerPrefs::SetInt(PlayerRecord::kHighscore, points);
    PlayerPrefs::Save();
  }
}

void UIManager::ShowLoseMenu() {
  Show(loseMenu, true);
  ShowCat(6);
  auto* gc = Controller();
  const int points = gc ? gc->GetInfomation()[0] : 0;
  SetText(levelLose, LevelCaption(PlayerRecord::Level()));
  SetText(scoreLose, Message("SCORE: %d").Arg(points));
  SetText(coinsReceivedLose, Message("COINS: %d").Arg(gc ? gc->coinReceived : 0));
  RaiseHighscore(points);
  Show(popupLose, true);
  if (gc) {
    gc->ResetPoint();
    gc->ResetGameplay();
  }
  SlideY(btnMenu, kLoseButtonsY, 0.25f);
  SlideY(btnContinue, kLoseRetryY, 0.25f);
  if (auto* s = Sound()) s->PlaySadSound();
  HideOtherScreens(ScreenId::Lose);
  RequestInterstitial(false);
}

// Both buttons are sent to -750, the height from which the next ShowLoseMenu slides them to their
// places.
void UIManager::HideLoseMenu() {
  SlideY(btnMenu, -750.0f, 0.25f);
  SlideY(btnContinue, -750.0f, 0.25f);
  Show(popupLose, false);
  Show(loseMenu, false);
}

// ---- Win menu and rate panel ----

void UIManager::ShowWinMenu() {
  auto* gc = Controller();
  if (gc) gc->DestroyWepon();
  const int stored = PlayerRecord::Level();
  if (gc && stored - gc->markLevel == 3 && PlayerPrefs::GetString(PlayerRecord::kRate) != "done") {
    // The panel comes instead of the win menu, so what the win menu would close goes now: the
    // spin screen's veil would otherwise sit over the panel and take every tap.
    HideOtherScreens(ScreenId::Win);
    ShowRatePanel();
    return;
  }
  Show(winMenu, true);
  ShowCat(4);
  const int points = gc ? gc->GetInfomation()[0] : 0;
  SetText(levelWin, LevelCaption(stored - 1));
  SetText(scoreWin, Message("SCORE: %d").Arg(points));
  SetText(coinsReceivedWin, Message("COINS: %d").Arg(gc ? gc->coinReceived : 0));
  RaiseHighscore(points);
  Show(popup, true);
  SlideY(buttonNextLevel, kWinButtonsY, 0.25f);
  SlideY(btnToSpin, kWinButtonsY, 0.25f);
  if (auto* s = Sound()) s->PlayWinSound();
  HideOtherScreens(ScreenId::Win);
  RequestInterstitial(true);
}

void UIManager::HideWinMenu() {
  Show(popup, false);
  SlideY(buttonNextLevel, -730.0f, 0.1f);
  SlideY(btnToSpin, -730.0f, 0.1f);
  Show(winMenu, false);
}

void UIManager::ShowRatePanel() {
  auto* bridge = BridgeController::instance.get();
  Show(rateRewardText, bridge && bridge->IsRewardRateGame());
  Show(ratePanel, true);
  Show(btnRate, true);
  if (btnRate) {
    if (auto* anim = btnRate->GetComponent<UIAnimation>()) anim->StartBounceRate();
  }
}

void UIManager::HideRatePanel() {
  Show(btnRate, false);
  Show(ratePanel, false);
  Show(tapToPlay, true);
  // Must come before ShowWinMenu. The level difference drops from 3 to 0, so the call below opens
  // the win menu instead of this panel again.
  if (auto* gc = Controller()) gc->markLevel = PlayerRecord::Level();
  ShowWinMenu();
}

void UIManager::ClaimRateReward() {
  auto* bridge = BridgeController::instance.get();
  if (bridge && bridge->IsRewardRateGame()) {
    if (auto* gc = Controller()) gc->ReceiveCoin(500, 0.0f);
  }
  PlayerPrefs::SetString(PlayerRecord::kRate, "done");
  PlayerPrefs::Save();
  if (bridge) bridge->RateGame(nullptr);
}

// ---- Spin screen ----

void UIManager::ShowSpinUI() {
  if (auto* gc = Controller()) gc->DestroyWepon();
  Show(spinUI, true);
  if (table) table->SetLocalRotation(0.0f);
  ShowCat(4);
  // Both buttons start at scale zero and are grown by ShowButtonNext after the spin.
  if (buttonWatchAd) ScaleNow(buttonWatchAd->transform(), 0.0f);
  ScaleNow(buttonNext, 0.0f);
  // The next button only works once the wheel has stopped (ShowButtonNext enables it).
  SetInteractable(ButtonIn(ObjectOf(buttonNext)), false);
  // Restores what the last visit changed: ShowButtonNext hid the spin button, DisableButtonSpin
  // locked it and DisableWatchAdSpin locked the video button.
  Show(buttonSpin, true);
  SetInteractable(ButtonIn(buttonSpin), true);
  SetInteractable(ButtonIn(buttonWatchAd), true);
  ScaleTo(spinUI, 1.0f, 0.15f);
  if (auto* s = Sound()) s->PauseBGSound();
  HideOtherScreens(ScreenId::Spin);
}

void UIManager::DisableButtonSpin() {
  SetInteractable(ButtonIn(buttonSpin), false);
  if (buttonNext) {
    // A tween still running on the button would overwrite the position set on the next line, so it
    // is stopped first.
    Tweens::KillAll(buttonNext->gameObject());
    buttonNext->anchoredPosition.x = -180.0f;
  }
}

void UIManager::ShowButtonNext() {
  if (buttonWatchAd) ScaleTo(buttonWatchAd->transform(), 1.0f, 0.2f);
  Show(buttonSpin, false);
  SetInteractable(ButtonIn(ObjectOf(buttonNext)), true);
  ScaleTo(buttonNext, 1.0f, 0.2f);
}

void UIManager::DisableWatchAdSpin() {
  Button* button = ButtonIn(buttonWatchAd);
  SetInteractable(button, false);
  if (!buttonWatchAd) return;
  // Inactive children are included. Each pulse is stopped where it stands, and the scale is then
  // put back to 1 so that the button does not stay frozen at a half-grown size.
  for (auto* anim : buttonWatchAd->GetComponentsInChildren<UIAnimation>(true)) {
    anim->tweenScaleSize.Kill(false);
    anim->transform()->SetLocalScale({1.0f, 1.0f});
  }
}

void UIManager::HideSpinUI() {
  ScaleNow(spinUI, 0.0f);
  Show(spinUI, false);
}

// ---- Which screen is up ----

void UIManager::HideOtherScreens(ScreenId shown) {
  MissionManager* missions = Missions();
  ShopManager* shop = Shop();
  DailyBonusManager* daily = DailyBonus();
  // A missing root counts as a screen that is not up, so its hide call is skipped.
  auto up = [](const GameObject* root) { return root && root->activeSelf(); };
  // Every `up` value is taken while the table is built, before anything is hidden, so closing one
  // screen cannot change the decision for another. The manager lambdas use their pointers
  // unchecked because they run only when `up` was true, which requires the manager to exist.
  const struct {
    ScreenId id;
    bool up;
    std::function<void()> hide;
  } screens[] = {
      {ScreenId::StartMenu, up(startMenu), [this] { HideStartMenu(); }},
      {ScreenId::InfoGameplay, up(infoGameplay), [this] { HideInfoGameplay(); }},
      {ScreenId::CountDown, up(countDownMenu), [this] { HideCountDownMenu(); }},
      {ScreenId::Lose, up(loseMenu), [this] { HideLoseMenu(); }},
      {ScreenId::Win, up(winMenu), [this] { HideWinMenu(); }},
      {ScreenId::Spin, up(ObjectOf(spinUI)), [this] { HideSpinUI(); }},
      {ScreenId::Missions, missions && up(ObjectOf(missions->mission)),
       [missions] { missions->HideMission(); }},
      {ScreenId::Shop, shop && up(shop->shopMenu), [shop] { shop->HideShopMenu(); }},
      {ScreenId::DailyBonus, daily && up(daily->dailyBonus), [daily] { daily->HideDailyBonus(); }},
  };
  // Screens that are down must be left alone, as hiding has side effects: HideCountDownMenu clears
  // `countTime`, which would also end a running bonus timer.
  for (const auto& screen : screens)
    if (screen.id != shown && screen.up) screen.hide();
}

// ---- Mascot ----

void UIManager::ShowCat(int order) {
  // With `isMover` set the poses stay as they are, and even a bad index goes unreported.
  if (isMover) return;
  if (order < 0 || order >= static_cast<int>(cats.size())) {
    Log::Error("UIManager: mascot pose " + std::to_string(order) + " does not exist (poses are 0 to 7)");
    return;
  }
  // Switches all poses in one pass, so exactly one is active afterwards, whichever was shown
  // before.
  for (int i = 0; i < static_cast<int>(cats.size()); ++i) Show(cats[i], i == order);
  // Pose 1 also has its clip started by name, and the search covers inactive children.
  if (order == 1 && cats[1]) {
    if (auto* animator = cats[1]->gameObject()->GetComponentInChildren<Animator>(true))
      animator->Play("CatStartDefault", 0);
  }
}
