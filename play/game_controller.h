// The level in progress: seeding the player record, starting levels, the throw gate, score and
// combo, lives, the single continue per level, coin payments and level completion.
#pragma once
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/run_local.h"
#include "play/spin_limits.h"

class GameObject;
class Transform;
class Initialization;
class UIManager;
class WeponAnimation;
class Mover;

class GameController : public ComponentOf<GameController> {
 public:
  // The single controller of the game scene (set in Awake, cleared in OnDestroy).
  static inline RunLocal<GameController*> Instance{nullptr};
  // Fruit kinds the player owns, rebuilt at every start of the game scene.
  static inline RunLocal<std::vector<int>> fruitOwned;

  // Run-time state.
  bool isPlaying = false;
  bool canThrow = false;
  int life = 0;
  int currentPlay = 0;
  int currentPoint = 0;
  bool isCombo = false;
  int bonusPoint = 0;
  bool canScore = false;
  bool canShowCombo = false;
  int fruitsDestroyed = 0;
  int coinReceived = 0;
  bool canContinue = true;
  int curLevel = 1;
  int markLevel = 1;
  std::vector<GameObject*> weponList;  // the 50 weapon slots, children of weponPosition
  GameObject* tray = nullptr;          // the tray anchor, tagged "Tray"
  Initialization* initialization = nullptr;
  UIManager* uiManager = nullptr;

  // Scene settings.
  Transform* weponPosition = nullptr;    // holder whose 50 children are the weapon slots
  GameObject* hand = nullptr;            // its height anchors the weapon holder
  GameObject* twinkleEffect1 = nullptr;  // showcase sparkle of knife-type weapons
  GameObject* twinkleEffect2 = nullptr;  // showcase sparkle of dart-type weapons
  // Shared tray-motion tuning, copied by each tray: degrees per frame, acceleration in degrees
  // per frame per second, and the pause between spin phases in seconds.
  float speedAround = kSpinLimits.speedAround;
  float acceleration = kSpinLimits.acceleration;
  float maxSpeedFS = kSpinLimits.maxSpeedFS;
  float maxSpeedTO = kSpinLimits.maxSpeedTO;
  float maxSpeedFB = kSpinLimits.maxSpeedFB;
  float maxSpeedFS2 = kSpinLimits.maxSpeedFS2;
  float timeWaitToContinue = 1.0f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Starts the current level with the weapon snapped to its ready pose.
  void StartGame();
  // Starts the current level from the start menu, the weapon animated back from the showcase.
  void StartGameWay2();
  // Shows the selected weapon enlarged in the start menu's showcase.
  void AnimWeponStart();
  // A throw request; ignored unless a stage is live and the weapon is ready.
  void Play();
  // One fruit cut by the weapon in flight: points, combo, progress.
  void Score();
  // The weapon has left the play field: back to ready, or the stage is lost.
  void ResetWepon();
  // Resumes the lost stage with its full lives (the one continue of the level).
  void ContinueGame();
  // Continue paid by a rewarded video (nothing happens unless the video pays its reward).
  void WatchVideoToContinue();
  // True while a lost stage waits on the continue countdown (a video continue may still resume it).
  bool AwaitingContinue() const;
  // Continue paid with `coin` coins; nothing happens when the balance is short.
  void ContinueGameByCoin(int coin);
  // Completes the level: next level's recipe, then the completion screens (or the bonus stage).
  void NextLevel();
  // Loads the lives of stage `current` (0..4).
  void SetupLife(int current);
  // Adds coins to the player record; the coin counter refreshes after `time` seconds.
  void ReceiveCoin(int amount, float time);
  // Adds the coins to the stored balance and saves, leaving the counter as it is (a reward shown
  // counting up refreshes it when it has finished). False for a negative amount, paying nothing.
  bool StoreCoin(int amount);
  // Stops the level and clears the play field (the score is kept).
  void ResetGameplay();
  void ResetPoint();
  // Hides the selected weapon.
  void DestroyWepon();
  // {currentPoint, fruitsDestroyed, life}.
  std::array<int, 3> GetInfomation() const;
  // Places the weapon holder `distance` world units above `hand`.
  void SetupWeponPosition(float distance);
  // Erases the whole player record; it is seeded again at the next start of the game.
  void DeleteAllData();

  // The slot of the weapon stored under "wepon" (looked up afresh each call), or nullptr when
  // the scene has no slots.
  GameObject* SelectedWeponObject() const;
  WeponAnimation* SelectedWeponAnimation() const;
  Mover* SelectedMover() const;

 private:
  void Die();
  void GetListWepon();
  void SetupStartingData();
  void BeginLevel();  // the steps both ways of starting share
};
