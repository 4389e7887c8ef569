// Level recipes and the stage show.
#include "play/initialization.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "play/fruit_creation.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "play/spin_patterns.h"
#include "play/trajectory_creation.h"
#include "progression/fly_coin_animation.h"
#include "screens/ui_manager.h"

namespace PR = PlayerRecord;

namespace {
// Levels up to this one keep stages 1 to 3 on the steady pattern.
constexpr int kGentleLevels = 5;
// Coins paid for a cleared tray, both ends included; the coin counter refreshes after the flight.
constexpr int kStageCoinsMin = 2;
constexpr int kStageCoinsMax = 15;
constexpr float kStageCoinsDelay = 0.7f;

struct LivesRow {
  int lastLevel;  // the row applies up to this level
  int offset;     // lives = slots + offset ...
  int floor;      // ... but at least this many
};
// Rows must ascend by lastLevel because the first match wins. With 3 slots, level 8 gives 3 + 3 =
// 6 lives, while level 60 gives 3 - 1 = 2, raised to the floor of 4.
constexpr LivesRow kLives[] = {
    {10, 3, 0}, {20, 2, 5}, {35, 1, 5}, {50, 0, 4}, {75, -1, 4}, {100, -2, 4}, {INT32_MAX, -2, 3},
};
}  // namespace

int Initialization::LivesFor(int level, int slots) {
  for (const LivesRow& row : kLives)
    if (level <= row.lastLevel) return std::max(slots + row.offset, row.floor);
  return std::max(slots - 2, 3);
}

// No stage show can begin until LoadLevel sets canShow.
void Initialization::Start() {
  canShow = false;
  totalFruits = 0;
}

void Initialization::CreateLevel(int level) {
  totalFruits = 0;
  int owned = static_cast<int>(GameController::fruitOwned->size());
  if (owned <= 0) owned = PR::kFruitKinds;  // never draw from an empty list
  int kinds = std::max(1, static_cast<int>(candidates.size()));
  for (int i = 0; i < PR::kStages; ++i) {
    int t = Random::RangeInt(0, kinds - 1);
    PlayerPrefs::SetInt(PR::Key(PR::kTray, i), t);
    // Drawn for every stage, used only where the table applies.
    int b = Random::RangeInt(0, kRecipeDraws - 1);
    bool useTable = i == PR::kStages - 1 || (i >= 1 && level > kGentleLevels);
    const SpinPattern& choice = kSpinPatterns[useTable ? PatternDrawnBy(b) : kSteadyPattern];
    int s = Random::RangeInt(choice.minSpeed, choice.maxSpeed);
    PlayerPrefs::SetFloat(PR::Key(PR::kSpeed, i), static_cast<float>(s));
    PlayerPrefs::SetInt(PR::Key(PR::kTrajectory, i), choice.id);
    for (int j = 0; j < PR::kFruitGroups; ++j)
      PlayerPrefs::SetInt(PR::FruitKey(i, j), Random::RangeInt(0, owned - 1));
    int slots = amount[std::clamp(t, 0, static_cast<int>(amount.size()) - 1)];
    totalFruits += slots;
    PlayerPrefs::SetInt(PR::Key(PR::kLife, i), LivesFor(level, slots));
  }
  PlayerPrefs::SetInt(PR::kTotalFruits, totalFruits);
  PlayerPrefs::Save();
}

void Initialization::LoadLevel() {
  // A show still waiting from an earlier start would otherwise place its tray alongside the new
  // one.
  StopCoroutine(show_);
  current = 0;
  canShow = true;
}

void Initialization::ResetParameters() {
  // A show still waiting to place its tray would put one on a field that was just cleared.
  StopCoroutine(show_);
  current = 0;
  canShow = false;
}

bool Initialization::FruitInPlay() {
  // The fruit found last answers for the search as long as the search would still find it.
  if (GameObject* f = fruitSeen_.Get();
      f && f->tag == "Fruit" && f->scene() == SceneManager::ActiveScene() && f->activeInHierarchy())
    return true;
  GameObject* found = GameObject::FindWithTag("Fruit");
  fruitSeen_ = found;
  return found != nullptr;
}

void Initialization::Update() {
  if (FruitInPlay()) return;
  GameController* gc = GameController::Instance;
  Transform* cleared = nullptr;
  if (target)
    for (int i = 0; i < target->ChildCount() && !cleared; ++i)
      if (GameObject* child = target->GetChild(i)->gameObject(); !child->IsDestroyPending())
        cleared = child->transform();
  if (cleared && gc) {
    int c = Random::RangeInt(kStageCoinsMin, kStageCoinsMax);
    gc->coinReceived += c;
    // The stage's payout flies up the right side, through where the combo's burst stands: the
    // burst of the last cut gives way to it.
    if (flyCoin && gc->uiManager) gc->uiManager->HideCombo();
    if (flyCoin) {
      if (Text* text = flyCoin->GetComponentInChildren<Text>(true)) text->text = "+" + std::to_string(c);
      auto* fly = flyCoin->GetComponent<FlyCoinAnimation>();
      if (fly) fly->Reset();
      flyCoin->SetActive(true);
      if (fly) fly->PlayAnim();
    }
    gc->ReceiveCoin(c, kStageCoinsDelay);
    Destroy(cleared->gameObject());
    gc->isPlaying = false;
  }
  if (canShow) show_ = StartCoroutine(Show());
}

Routine Initialization::Show() {
  canShow = false;
  GameController* gc = GameController::Instance;
  if (current >= PR::kStages) {
    if (gc) gc->NextLevel();
    co_return;
  }
  co_await WaitForSeconds{timeWait};
  gc = GameController::Instance;
  int c = current;
  const int kind = PR::StageTray(c, static_cast<int>(candidates.size()));
  if (candidates.empty() || !candidates[kind] || !target || !gc) {
    Log::Error("The stage show has no tray templates or no tray anchor; check the game scene");
    co_return;
  }
  GameObject* placed = Instantiate(candidates[kind], target);
  if (auto* motion = placed->GetComponent<TrajectoryCreation>())
    motion->CreateTrajectory(PR::StagePattern(c), PR::StageSpeed(c));
  const int owned = static_cast<int>(GameController::fruitOwned->size());
  std::vector<int> fruit;
  fruit.reserve(PR::kFruitGroups);
  for (int j = 0; j < PR::kFruitGroups; ++j)
    fruit.push_back(PR::StageFruit(c, j, owned > 0 ? owned : PR::kFruitKinds));
  if (auto* creation = placed->GetComponentInChildren<FruitCreation>()) creation->CreateFruit(fruit);
  gc->SetupLife(c);
  gc->isPlaying = true;
  current += 1;
  canShow = true;
}

void Initialization::CreateBonusScene() {
  if (!fruitGuns) {
    Log::Error("Initialization has no fruitGuns template; the bonus stage has no launchers");
  } else {
    // The launchers get no parent, so Update does not find them under target and pay for them as a
    // cleared tray.
    GameObject* guns = Instantiate(fruitGuns, Vec2{0.0f, 0.0f}, 0.0f, nullptr);
    Destroy(guns, kBonusSeconds);
  }
  if (GameController::Instance) GameController::Instance->isPlaying = true;
}
