// Missions: three slots in the player record, advanced by play events, claimed from the panel.
#include "progression/mission_manager.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "screens/ui_animation.h"
#include "screens/ui_manager.h"
#include "services/bridge/bridge_controller.h"

namespace {
// The two literals around the target of each kind's mission text.
// Each kind's sentence, its count in the middle. English says every count alike ("Hit 1  fruits");
// a catalog gives each count its own form.
constexpr CountedText kWording[MissionManager::kKinds] = {
    NC_("Hit %d  fruits", "Hit %d  fruits"),
    NC_("Complete %d  levels", "Complete %d  levels"),
    NC_("Hit %d fruits at once", "Hit %d fruits at once"),
    NC_("Watch Video to continue %d  times", "Watch Video to continue %d  times"),
    NC_("Throw %d  knives", "Throw %d  knives"),
    NC_("Get %d  points", "Get %d  points"),
};

// The helpers below read the record afresh on each call. No mission state is cached in the
// component, so a write is visible to the next read without any syncing.
std::string SlotKey(const char* base, int slot) { return PlayerRecord::Key(base, slot); }
int StoredKind(int slot) { return PlayerPrefs::GetInt(SlotKey(PlayerRecord::kKindMission, slot)); }
int StoredTarget(int slot) { return PlayerPrefs::GetInt(SlotKey(PlayerRecord::kContentMission, slot)); }
int StoredProgress(int slot) { return PlayerPrefs::GetInt(SlotKey(PlayerRecord::kProgressMission, slot)); }
int StoredReward(int slot) { return PlayerPrefs::GetInt(SlotKey(PlayerRecord::kRewardMission, slot)); }
std::string StoredStatus(int slot) {
  return PlayerPrefs::GetString(SlotKey(PlayerRecord::kStatusMission, slot));
}

bool ValidSlot(int order) { return order >= 0 && order < MissionManager::kSlots; }

void SetActive(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void SetChildText(GameObject* o, const std::string& s) {
  if (!o) return;
  if (auto* text = o->GetComponentInChildren<Text>(true)) text->text = s;
}
}  // namespace

Message MissionManager::MissionMessage(int kind, int n) {
  if (kind < 0 || kind >= kKinds) return {};
  Message m =
      Message::Counted(kWording[kind].singular, kWording[kind].plural, static_cast<uint64_t>(std::max(n, 0)));
  m.args = {std::to_string(n)};  // a damaged negative target still shows as stored
  return m;
}

std::string MissionManager::MissionText(int kind, int n) { return MissionMessage(kind, n).English(); }

// Copies the array into `temp` and shuffles the copy in place: position i swaps with a random
// position from i onwards, so entries already placed are not moved again. The source array keeps
// its order.
void MissionManager::SoftArray(const int* array, int count) {
  temp.assign(array, array + count);
  for (int i = 0; i < count; ++i) {
    const int j = Random::RangeInt(i, count - 1);
    std::swap(temp[i], temp[j]);
  }
}

// One shuffle serves the whole set: slot n takes temp[n], so the slots get different kinds as long
// as kindOfMissions has no repeats.
void MissionManager::CreateMissions() {
  SoftArray(kindOfMissions, kKinds);
  for (int slot = 0; slot < kSlots; ++slot) CreateMission(slot);
}

void MissionManager::CreateMission(int order) {
  if (!ValidSlot(order)) return;
  // Covers a single slot being created before any shuffle has filled `temp`.
  if (order >= static_cast<int>(temp.size())) SoftArray(kindOfMissions, kKinds);
  int kind = temp[order];
  if (kind < 0 || kind >= kKinds) kind = 0;  // the kinds table is fixed; guards a scene edit
  // The same column picks both the target and the reward, which keeps each amount paired with its
  // own payout.
  const int column = Random::RangeInt(0, 2);
  PlayerPrefs::SetInt(SlotKey(PlayerRecord::kKindMission, order), kind);
  PlayerPrefs::SetInt(SlotKey(PlayerRecord::kContentMission, order), amounts[kind][column]);
  PlayerPrefs::SetInt(SlotKey(PlayerRecord::kProgressMission, order), 0);
  PlayerPrefs::SetString(SlotKey(PlayerRecord::kStatusMission, order), PlayerRecord::kNotReceive);
  PlayerPrefs::SetInt(SlotKey(PlayerRecord::kRewardMission, order), rewards[kind][column]);
  PlayerPrefs::Save();
}

// Play events arrive here. The loop does not stop at the first match, so each slot holding this
// kind advances.
void MissionManager::CheckMission(int kind, int value) {
  for (int slot = 0; slot < kSlots; ++slot)
    if (StoredKind(slot) == kind) UpdateMissionContent(slot, value);
}

// What `value` means depends on the kind: points add it, fruits at once compare it with the
// target, and the other kinds ignore it and count one event. Progress is not capped at the target,
// so 95 points plus 10 against a target of 100 stores 105.
void MissionManager::UpdateMissionContent(int order, int value) {
  if (!ValidSlot(order)) return;
  const std::string key = SlotKey(PlayerRecord::kProgressMission, order);
  const int progress = PlayerPrefs::GetInt(key);
  switch (StoredKind(order)) {
    case kFruitAtOnce:
      // Progress jumps from 0 to the target in one throw; partial counts are not stored.
      // ShowContentMission depends on this when it displays the mission as 0/1.
      if (value == StoredTarget(order)) PlayerPrefs::SetInt(key, value);
      break;
    case kPoints:
      PlayerPrefs::SetInt(key, PlayerRecord::SaturatedSum(progress, value));
      break;
    default:
      PlayerPrefs::SetInt(key, PlayerRecord::SaturatedSum(progress, 1));
      break;
  }
  PlayerPrefs::Save();
}

// True when some slot has reached its target and is still unclaimed. The status test matters
// because a paid slot keeps its full progress.
bool MissionManager::CheckStatusMission() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (StoredProgress(slot) >= StoredTarget(slot) && StoredStatus(slot) == PlayerRecord::kNotReceive)
      return true;
  }
  return false;
}

void MissionManager::ShowMission() {
  SetActive(mission ? mission->gameObject() : nullptr, true);
  SetActive(tempFloor, true);
  if (GameController::Instance) GameController::Instance->ResetGameplay();
  auto* ui = GetComponent<UIManager>();
  if (ui) ui->ShowCat(7);
  if (mission) Tweens::Scale(mission, 1.0f, 0.25f);
  ShowContentMission();
  ShowMissionElements();
  if (ui) ui->HideStartMenu();
}

void MissionManager::HideMission() {
  SetActive(tempFloor, false);
  HideMissionElements();
  if (mission) {
    // The 0.25 s opening growth may still be running and would overwrite the zero scale that the
    // next ShowMission grows from.
    Tweens::KillAll(mission->gameObject());
    mission->SetLocalScale({0.0f, 0.0f});
    mission->gameObject()->SetActive(false);
  }
}

void MissionManager::ShowMissionElements() {
  for (RectTransform* row : missions)
    if (row) Tweens::AnchorPosX(row, 0.0f, 0.35f);
}

void MissionManager::HideMissionElements() {
  // Neighbouring rows leave to opposite sides. They stay at these offsets, which is where
  // ShowMissionElements slides them back to 0 from.
  constexpr float kOut[kSlots] = {-750.0f, 750.0f, -750.0f};
  for (int slot = 0; slot < kSlots; ++slot) {
    if (missions[slot]) Tweens::AnchorPosX(missions[slot], kOut[slot], 0.35f);
    SetActive(claimButtons[slot], false);
  }
}

void MissionManager::ShowContentMission() {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int kind = StoredKind(slot);
    const int target = StoredTarget(slot);
    const int progress = StoredProgress(slot);
    const int reward = StoredReward(slot);
    const bool knownKind = kind >= 0 && kind < kKinds;
    if (knownKind) {
      if (contentMission[slot]) contentMission[slot]->Say(MissionMessage(kind, target));
      if (iconMissions[slot]) iconMissions[slot]->sprite = icons[kind];
    } else if (!loggedBadKind_) {
      loggedBadKind_ = true;
      Log::Error("MissionManager: stored mission kind " + std::to_string(kind) + " in slot " +
                 std::to_string(slot) +
                 " is outside 0-5; its row keeps its old text until the next daily set");
    }
    // A kind-2 mission's progress is 0 or its target, so the panel reads it as 0 or 1 of 1.
    const int shown = kind == kFruitAtOnce ? 1 : target;

    GameObject* label = coinReward[slot];
    SetActive(label, true);
    SetChildText(label, "+" + std::to_string(reward));
    if (label && reward >= 100) {
      // Longer amounts need the label further right to stay clear of the coin icon.
      const Vec2 own = transform()->LocalPosition();
      label->transform()->SetLocalPosition({reward >= 1000 ? -45.0f : -66.6f, own.y});
    }

    if (progress < shown) {
      SetActive(progressMission[slot], true);
      SetChildText(progressMission[slot], std::to_string(progress) + "/" + std::to_string(shown));
      ShowSlotButton(slot, SlotButton::Go);
    } else {
      SetActive(progressMission[slot], false);
      ShowSlotButton(slot, SlotButton::Claim);
    }
    if (StoredStatus(slot) == PlayerRecord::kReceived) {
      SetActive(progressMission[slot], false);
      ShowSlotButton(slot, SlotButton::Claimed);
    }
  }
  StartVisibleBounces(false);
}

// Hidden buttons are skipped before the toggle, since switching one off and on would reveal it.
// With `restart`, a visible button is reactivated first so that its bounce begins afresh.
void MissionManager::StartVisibleBounces(bool restart) {
  for (GameObject* button : claimButtons) {
    if (!button || !button->activeSelf()) continue;
    if (restart) {
      button->SetActive(false);
      button->SetActive(true);
    }
    if (auto* bounce = button->GetComponent<UIAnimation>()) bounce->StartBounce();
  }
}

// A video mission is advanced by watching an ad from the panel; any other kind has to be advanced
// in play, so the game starts.
void MissionManager::DoMission(int order) {
  if (!ValidSlot(order)) return;
  if (StoredKind(order) == kContinueByVideo) {
    DoMissionWatchVideo(order);
    return;
  }
  if (auto* gc = GetComponent<GameController>()) gc->StartGame();
}

void MissionManager::DoMissionWatchVideo(int order) {
  if (!ValidSlot(order) || !BridgeController::instance) return;
  LifeToken alive = Token();
  // Only the weak copy goes into the callback. Capturing the strong token would keep it from
  // expiring and defeat the test inside.
  std::weak_ptr<bool> watch = alive;
  BridgeController::instance->ShowRewardedAd(MakeEvent([this, watch, order] {
                                               // The video may end after the scene is gone.
                                               if (!watch.expired()) RewardMissionVideo(order);
                                             }),
                                             nullptr);
}

void MissionManager::RewardMissionVideo(int order) {
  CheckMission(kContinueByVideo, 1);
  // A claimed slot has been paid: it keeps its mark whatever its progress says now.
  if (StoredStatus(order) == PlayerRecord::kReceived) {
    SetActive(progressMission[order], false);
    ShowSlotButton(order, SlotButton::Claimed);
    return;
  }
  const int progress = StoredProgress(order);
  const int target = StoredTarget(order);
  if (progress < target) {
    SetChildText(progressMission[order], std::to_string(progress) + "/" + std::to_string(target));
    return;
  }
  SetActive(progressMission[order], false);
  ShowSlotButton(order, SlotButton::Claim);
  StartVisibleBounces(true);
}

void MissionManager::ClaimMission(int order) {
  if (!ValidSlot(order)) return;
  if (StoredStatus(order) == PlayerRecord::kReceived) return;  // paid once; never again
  PlayerPrefs::SetString(SlotKey(PlayerRecord::kStatusMission, order), PlayerRecord::kReceived);
  if (auto* gc = GetComponent<GameController>()) gc->ReceiveCoin(StoredReward(order), 0.5f);
  PlayerPrefs::Save();
  ShowSlotButton(order, SlotButton::Claimed);
  if (collectingCoins && coinReward[order]) Instantiate(collectingCoins, coinReward[order]->transform());
}

void MissionManager::ShowSlotButton(int slot, SlotButton shown) {
  // CLAIM bounces in GO's place: GO left up behind it would show at its edges.
  SetActive(goButtons[slot], shown == SlotButton::Go);
  SetActive(claimButtons[slot], shown == SlotButton::Claim);
  SetActive(claimedButtons[slot], shown == SlotButton::Claimed);
}
