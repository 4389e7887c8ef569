// What a cut looks like beyond the halves: a short trail behind the flying weapon, a burst of juice
// drops in the fruit's colour, a brief flash where the fruit was, and a shake of the drawn picture
// when the last fruit of a stage goes. Drawing only: it reads the game and never changes a
// position, a speed or a clock of play, and it draws from its own random numbers. All of it is off
// while the player asks for reduced motion.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/run_local.h"

class GameObject;
class SpriteRenderer;
class GameController;

class CutFeedback : public ComponentOf<CutFeedback> {
 public:
  static constexpr int kDrops = 32;
  static constexpr int kFlashes = 4;
  static constexpr int kTrail = 8;
  static constexpr int kDropsPerCut = 10;

  static inline RunLocal<CutFeedback*> Instance{nullptr};
  // The system asks for less motion (the page's prefers-reduced-motion): the effects stay off
  // until the player's own choice in the settings says otherwise.
  static inline RunLocal<bool> systemPrefersReducedMotion{false};
  // The player's choice if stored, else the system's.
  static bool ReducedMotion();
  static void SetReducedMotion(bool on);

  // Made hidden by the scene, drawn in front of the fruit and the weapons.
  std::array<SpriteRenderer*, kDrops> drops{};
  std::array<SpriteRenderer*, kFlashes> flashes{};
  std::array<SpriteRenderer*, kTrail> trail{};
  GameController* gameController = nullptr;

  // A fruit of kind `kind` was cut at `where` (world units); `lastOfStage` shakes the picture.
  void Cut(Vec2 where, int kind, bool lastOfStage);
  // The colour of a kind's juice.
  static Color JuiceOf(int kind);
  // The picture's offset now (screen pixels), 0 when no shake runs.
  Vec2 ShakeOffset() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Drop {
    Vec2 at, velocity;
    float age = 0, life = 0, size = 0;
  };
  float Random01();
  void FollowWeapon();
  std::array<Drop, kDrops> state_{};
  std::array<float, kFlashes> flashAge_{};
  std::array<Vec2, kTrail> path_{};
  int pathCount_ = 0;
  int nextDrop_ = 0, nextFlash_ = 0;
  float shakeAge_ = -1.0f;
  uint32_t seed_ = 0x9e3779b9u;
};
