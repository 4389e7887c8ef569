// The level in progress: seeding, the two ways of starting a level, throws, score and combo,
// lives, the one continue per level, coins and level completion.
#include "play/game_controller.h"

#include <climits>

#include "platform/core/draw_rate.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/store/preference_store.h"
#include "play/initialization.h"
#include "play/mover.h"
#include "play/player_record.h"
#include "play/wepon_animation.h"
#include "progression/mission_manager.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"
#include "services/bridge/bridge_controller.h"

namespace PR = PlayerRecord;

namespace {
// Lives loaded when a level is complete: throws are effectively unlimited in the bonus stage.
constexpr int kLevelCompleteLives = 1000;
// The life icons of the HUD run 0..12; above that the icons are left alone.
constexpr int kLastLifeIcon = 12;
// Completing a level divisible by this leads to the bonus stage.
constexpr int kBonusEvery = 5;

MissionManager* Missions(const GameController* gc) { return gc->GetComponent<MissionManager>(); }
void CheckMission(const GameController* gc, int kind, int value) {
  if (auto* m = Missions(gc)) m->CheckMission(kind, value);
}
}  // namespace

void GameController::Awake() {
  Instance = this;
  // A live stage is drawn every frame; the menus between may rest (DrawRate).
  DrawRate::SetPlaying([] { return Instance && Instance->isPlaying; });
}

void GameController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameController::Start() {
  coinReceived = 0;
  GetListWepon();
  currentPoint = 0;
  canContinue = true;
  isPlaying = false;
  tray = GameObject::FindWithTag("Tray");
  isCombo = false;
  bonusPoint = 0;
  fruitOwned->clear();
  initialization = GetComponent<Initialization>();
  uiManager = GetComponent<UIManager>();
  PR::ResetRangeLog();

  if (PlayerPrefs::HasKey(PR::kLevel)) {
    for (int i = 0; i < PR::kFruitKinds; ++i)
      if (PlayerPrefs::GetString(PR::FruitStatusKey(i)) == PR::kOwned) fruitOwned->push_back(i);
    if (fruitOwned->empty()) {
      // A record that owns no fruit could not make a level; every kind is owned from the start.
      Log::Error("The player record owns no fruit kind (\"fruit_status0\"..9); playing with all ten");
      for (int i = 0; i < PR::kFruitKinds; ++i) fruitOwned->push_back(i);
    }
    // A recipe entry the game could not have written (lost with a damaged entry, edited) may
    // leave a stage without lives or motion, and the recipe is redrawn only when the level is
    // completed: the same level gets a whole new recipe now.
    if (initialization) {
      const std::string bad = PR::UnsoundRecipeKey(static_cast<int>(initialization->candidates.size()));
      if (!bad.empty()) {
        Log::Error("The player record's \"" + bad +
                   "\" is missing or outside its range; drawing a new recipe for level " +
                   std::to_string(PR::Level()));
        initialization->CreateLevel(PR::Level());
      }
    }
    if (uiManager) uiManager->StartCountDownGift();
    markLevel = PR::Level();
  } else {
    SetupStartingData();
  }
  if (SoundManager::Instance) SoundManager::Instance->PlayBGLoopSound();
}

void GameController::SetupStartingData() {
  if (auto* m = Missions(this)) m->CreateMissions();
  PlayerPrefs::SetInt(PR::kLevel, 1);
  PlayerPrefs::SetInt(PR::kWepon, 0);
  PlayerPrefs::SetInt(PR::kCoins, 0);
  PlayerPrefs::SetInt(PR::kGems, 0);
  for (int i = 1; i < PR::kWeponCount; ++i) PlayerPrefs::SetString(PR::WeponStatusKey(i), PR::kNotOwned);
  PlayerPrefs::SetString(PR::WeponStatusKey(0), PR::kOwned);
  fruitOwned->clear();
  for (int i = 0; i < PR::kFruitKinds; ++i) {
    fruitOwned->push_back(i);
    PlayerPrefs::SetString(PR::FruitStatusKey(i), PR::kOwned);
  }
  if (initialization) initialization->CreateLevel(1);
  PlayerPrefs::SetInt(PR::kHighscore, 0);
  PlayerPrefs::SetString(PR::kSound, PR::kOn);
  PlayerPrefs::SetString(PR::kVibrate, PR::kOn);
  PlayerPrefs::SetString(PR::kRate, PR::kRateNot);
  PlayerPrefs::Save();
  markLevel = 1;
}

void GameController::GetListWepon() {
  weponList.clear();
  if (!weponPosition) {
    Log::Error("GameController has no weponPosition; the scene must hold the 50 weapon slots");
    return;
  }
  for (int i = 0; i < weponPosition->ChildCount() && i < PR::kWeponCount; ++i)
    weponList.push_back(weponPosition->GetChild(i)->gameObject());
  if (static_cast<int>(weponList.size()) != PR::kWeponCount)
    Log::Error("weponPosition holds " + std::to_string(weponList.size()) + " weapon slots instead of 50");
}

GameObject* GameController::SelectedWeponObject() const {
  int index = PR::SelectedWepon();
  if (index >= static_cast<int>(weponList.size())) return weponList.empty() ? nullptr : weponList[0];
  return weponList[index];
}
WeponAnimation* GameController::SelectedWeponAnimation() const {
  GameObject* w = SelectedWeponObject();
  return w ? w->GetComponent<WeponAnimation>() : nullptr;
}
Mover* GameController::SelectedMover() const {
  GameObject* w = SelectedWeponObject();
  return w ? w->GetComponent<Mover>() : nullptr;
}

void GameController::BeginLevel() {
  if (twinkleEffect1) twinkleEffect1->SetActive(false);
  if (twinkleEffect2) twinkleEffect2->SetActive(false);
  ResetGameplay();
  if (uiManager) {
    uiManager->ShowInfoGameplay();
    uiManager->ResetProgressBar();
    // The lives row stays empty until the first stage sets its lives (after its lead-in),
    // instead of showing whatever it last held.
    uiManager->ResetLife(0);
  }
}

void GameController::StartGame() {
  BeginLevel();
  if (initialization) initialization->LoadLevel();
  fruitsDestroyed = 0;
  if (GameObject* w = SelectedWeponObject()) w->SetActive(true);
  if (auto* anim = SelectedWeponAnimation()) {
    anim->CancelAnim();
    anim->ResetStatus();
  }
  curLevel = PR::Level();
  canContinue = true;
  canThrow = true;
  if (BridgeController::instance) BridgeController::instance->ShowIntersitialAd(true, nullptr);
}

void GameController::StartGameWay2() {
  BeginLevel();
  if (GameObject* w = SelectedWeponObject()) w->SetActive(true);
  if (auto* anim = SelectedWeponAnimation()) anim->BackToReady();
  if (initialization) initialization->LoadLevel();
  fruitsDestroyed = 0;
  curLevel = PR::Level();
  canContinue = true;
  canThrow = true;
  if (BridgeController::instance) BridgeController::instance->ShowIntersitialAd(true, nullptr);
}

void GameController::AnimWeponStart() {
  GameObject* w = SelectedWeponObject();
  auto* anim = SelectedWeponAnimation();
  if (!w || !anim) return;
  w->SetActive(true);
  GameObject* effect = anim->isDarts ? twinkleEffect2 : twinkleEffect1;
  if (effect) {
    effect->transform()->SetParent(w->transform(), false);
    effect->transform()->SetLocalScale({1.0f, 1.0f});
    effect->transform()->SetLocalPosition({0.0f, 0.0f});
    effect->transform()->SetLocalRotation(0.0f);
    effect->SetActive(true);
  }
  anim->PlayWeponStartAnim();
}

void GameController::Play() {
  if (!isPlaying || !canThrow) return;
  auto* mover = SelectedMover();
  auto* anim = SelectedWeponAnimation();
  if (!mover || !anim) return;
  canThrow = false;
  mover->Launch();
  CheckMission(this, MissionManager::kThrow, 0);
  anim->ChangeToSpin();
  if (life > INT_MIN) life -= 1;  // a field set from outside may sit at the floor
  if (life >= 0 && life <= kLastLifeIcon && uiManager) uiManager->UpdateLife(life);
}

void GameController::Score() {
  if (!isCombo) {
    currentPoint = PR::SaturatedSum(currentPoint, curLevel);
    CheckMission(this, MissionManager::kPoints, curLevel);
    canScore = true;
    isCombo = true;
    canShowCombo = true;
    if (uiManager) uiManager->ShowTextScore(curLevel);
  } else {
    bonusPoint += 1;
    CheckMission(this, MissionManager::kFruitAtOnce, bonusPoint + 1);
    if (canScore) {
      // A level near the top of the range scores the most an int holds, not a wrapped sum.
      const int twice = PR::SaturatedSum(curLevel, curLevel);
      if (uiManager) uiManager->AssignTextScore(PR::SaturatedSum(twice, curLevel));
      CheckMission(this, MissionManager::kPoints, twice);
      canScore = false;
      currentPoint = PR::SaturatedSum(currentPoint, twice);
    }
    if (canShowCombo) {
      if (uiManager) uiManager->ShowTextCombo(bonusPoint + 1);
      canShowCombo = false;
    }
    if (uiManager) uiManager->AssignTextCombo(bonusPoint + 1);
  }
  fruitsDestroyed += 1;
  if (uiManager) uiManager->UpdateProgressBar();
}

void GameController::ResetWepon() {
  auto* anim = SelectedWeponAnimation();
  if (life <= 0 && GameObject::FindWithTag("Fruit")) {
    if (GameObject* w = SelectedWeponObject()) w->SetActive(false);
    Die();
    return;
  }
  if (anim) anim->ResetStatus();
  bonusPoint = 0;
  isCombo = false;
}

void GameController::Die() {
  isPlaying = false;
  if (uiManager) uiManager->ShowTextFailed(canContinue);
}

void GameController::ContinueGame() {
  canContinue = false;
  SetupLife(currentPlay);
  if (uiManager) uiManager->ShowInfoGameplay();
  if (GameObject* w = SelectedWeponObject()) w->SetActive(true);
  if (auto* anim = SelectedWeponAnimation()) anim->ResetStatus();
  bonusPoint = 0;
  isCombo = false;
  isPlaying = true;
}

bool GameController::AwaitingContinue() const {
  return !isPlaying && canContinue && uiManager && uiManager->countDownMenu &&
         uiManager->countDownMenu->activeInHierarchy();
}

void GameController::WatchVideoToContinue() {
  if (!BridgeController::instance) return;
  Ref<GameController> self(this);
  BridgeController::instance->ShowRewardedAd(
      MakeEvent([self] {
        GameController* gc = self.Get();
        if (!gc) return;
        // Only a stage still waiting on its continue resumes; after the lose menu the field is gone.
        if (!gc->AwaitingContinue()) {
          Log::Info("Video continue arrived after the stage was given up; ignored");
          return;
        }
        gc->ContinueGame();
        CheckMission(gc, MissionManager::kContinueByVideo, 0);
      }),
      nullptr);
}

void GameController::ContinueGameByCoin(int coin) {
  if (coin < 0) {
    Log::Error("ContinueGameByCoin was given a negative price; the continue button's price is wrong");
    return;
  }
  int coins = PlayerPrefs::GetInt(PR::kCoins, 0);
  if (coins < coin) return;
  PlayerPrefs::SetInt(PR::kCoins, coins - coin);
  PlayerPrefs::Save();
  if (uiManager) uiManager->UpdateCoin(0.0f);
  ContinueGame();
}

void GameController::NextLevel() {
  life = kLevelCompleteLives;
  CheckMission(this, MissionManager::kLevelCompleted, 0);
  // The last level an int can name is played again rather than wrapping to a negative one.
  const int next = PR::SaturatedSum(PR::Level(), 1);
  PlayerPrefs::SetInt(PR::kLevel, next);
  PlayerPrefs::Save();
  if (initialization) initialization->CreateLevel(next);
  if (uiManager) {
    if ((next - 1) % kBonusEvery != 0)
      uiManager->ShowCompleteLevel(false);
    else
      uiManager->ShowFrenzyInform();
  }
  canContinue = true;
}

void GameController::SetupLife(int current) {
  life = PR::StageLives(current);
  if (uiManager) uiManager->ResetLife(life);
  currentPlay = current;
}

void GameController::ReceiveCoin(int amount, float time) {
  if (StoreCoin(amount) && uiManager) uiManager->UpdateCoin(time);
}

bool GameController::StoreCoin(int amount) {
  if (amount < 0) {
    Log::Error("ReceiveCoin was asked to pay " + std::to_string(amount) +
               " coins; payments are never negative");
    return false;
  }
  // A balance at the top of the int range stays there instead of wrapping to a negative one.
  PlayerPrefs::SetInt(PR::kCoins, PR::SaturatedSum(PlayerPrefs::GetInt(PR::kCoins, 0), amount));
  PlayerPrefs::Save();
  return true;
}

void GameController::ResetGameplay() {
  isCombo = false;
  isPlaying = false;
  bonusPoint = 0;
  fruitsDestroyed = 0;
  coinReceived = 0;
  if (tray && tray->transform()->ChildCount() > 0) Destroy(tray->transform()->GetChild(0)->gameObject());
  DestroyWepon();
  if (initialization) initialization->ResetParameters();
}

void GameController::ResetPoint() { currentPoint = 0; }

void GameController::DestroyWepon() {
  GameObject* w = SelectedWeponObject();
  if (!w) return;
  // A weapon hidden in flight must not take off again when it is next shown.
  if (auto* mover = w->GetComponent<Mover>()) {
    mover->isActive = false;
    mover->collided = false;
  }
  if (auto* anim = w->GetComponent<WeponAnimation>()) anim->isRotate = false;
  w->SetActive(false);
}

std::array<int, 3> GameController::GetInfomation() const { return {currentPoint, fruitsDestroyed, life}; }

void GameController::SetupWeponPosition(float distance) {
  if (!weponPosition || !hand) return;
  Vec2 p = weponPosition->Position();
  weponPosition->SetPosition({p.x, hand->transform()->Position().y + distance});
}

void GameController::DeleteAllData() {
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
}
