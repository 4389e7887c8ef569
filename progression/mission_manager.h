// The three daily missions: drawing a set, counting play events, the missions panel and its claims.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/i18n/message.h"
#include "platform/render/sprite.h"

class GameObject;
class RectTransform;
class Text;
class Image;

class MissionManager : public ComponentOf<MissionManager> {
 public:
  static constexpr int kSlots = 3;
  // The mission kinds, as play reports them to CheckMission(kind, value).
  enum Kind : int {
    kFruitCut = 0,         // fruit cut
    kLevelCompleted = 1,   // level completed
    kFruitAtOnce = 2,      // fruit cut by one throw
    kContinueByVideo = 3,  // continue by video
    kThrow = 4,            // throw
    kPoints = 5,           // points gained
    kKinds = 6
  };

  // Fixed tables: row = mission kind, column = one of three difficulty columns.
  int kindOfMissions[kKinds] = {0, 1, 2, 3, 4, 5};
  int amounts[kKinds][3] = {{10, 20, 30}, {3, 5, 8}, {2, 3, 2}, {1, 3, 1}, {10, 30, 10}, {1000, 3000, 5000}};
  int rewards[kKinds][3] = {{25, 35, 50},    {50, 75, 100}, {25, 35, 25},
                            {100, 350, 100}, {25, 35, 25},  {25, 50, 75}};

  // The kinds in shuffled order; filled by CreateMissions, read by CreateMission. Not persisted.
  std::vector<int> temp;

  // Scene references (set by the scene; valid for the scene's lifetime).
  RectTransform* mission = nullptr;                   // the panel; rests at scale 0 while closed
  std::array<RectTransform*, kSlots> missions{};      // the rows, which slide in and out
  std::array<Text*, kSlots> contentMission{};         // the mission text of each row
  std::array<Image*, kSlots> iconMissions{};          // the kind icon of each row
  std::array<Sprite, kKinds> icons{};                 // one icon per mission kind
  std::array<GameObject*, kSlots> progressMission{};  // progress display, a text among its children
  std::array<GameObject*, kSlots> coinReward{};       // reward label, a text among its children
  std::array<GameObject*, kSlots> claimButtons{};     // each carries a UIAnimation (bounce)
  std::array<GameObject*, kSlots> claimedButtons{};   // the claimed marks
  std::array<GameObject*, kSlots> goButtons{};        // the "GO" buttons, under the two above
  GameObject* collectingCoins = nullptr;              // template of the collecting-coins effect
  GameObject* tempFloor = nullptr;                    // backdrop shown while the panel is open

  // Draws a new set of three different kinds into the player record.
  void CreateMissions();
  // Reports one play event of `kind` (0 fruit cut, 1 level, 2 fruit by one throw, 3 video
  // continue, 4 throw, 5 points) with its value.
  void CheckMission(int kind, int value);
  // True while some slot is complete and unclaimed (the start menu's badge).
  bool CheckStatusMission();
  void ShowMission();
  void HideMission();
  // Fills the three rows from the player record.
  void ShowContentMission();
  // The row's "go" button: plays, or watches a mission video for a video mission.
  void DoMission(int order);
  // Pays the slot's reward and marks it claimed.
  void ClaimMission(int order);

  // Steps of the above, public so the scene and tests can reach them.
  void CreateMission(int order);
  void UpdateMissionContent(int order, int value);
  void SoftArray(const int* array, int count);
  void ShowMissionElements();
  void HideMissionElements();
  void DoMissionWatchVideo(int order);
  // The mission video's reward handler: every video mission advances, and the slot's row
  // shows its new progress or its claim button at once.
  void RewardMissionVideo(int order);
  // The sentence of a mission of `kind` with target n (empty for an unknown kind), and its English.
  static Message MissionMessage(int kind, int n);
  static std::string MissionText(int kind, int n);

 private:
  enum class SlotButton { Go, Claim, Claimed };
  // Shows the slot's one button and hides the other two.
  void ShowSlotButton(int slot, SlotButton shown);
  void StartVisibleBounces(bool restart);
  bool loggedBadKind_ = false;
};
