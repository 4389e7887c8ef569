// The pause card of a level: play stops where it stands (the tray, the weapon, the timers) and a
// card says so until its resume button, or P again, lets play go on.
#pragma once
#include "platform/core/component.h"

class PauseMenu : public ComponentOf<PauseMenu> {
 public:
  GameObject* pauseCard = nullptr;     // the card and its veil, built hidden by the scene
  GameObject* infoGameplay = nullptr;  // the in-play display: a level is on screen while it shows

  // Stops play and shows the card; only while a level is on screen, and never twice.
  void Pause();
  // Hides the card and lets play go on (the resume button).
  void Resume();
  bool IsPaused() const;
  // Whether a level is on screen, so P may pause it.
  bool CanPause() const;

  // The player leaving the window or the page during a live stage leaves it behind this card, so
  // coming back shows RESUME rather than a stage already moving.
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;  // a scene left while paused does not leave the next one frozen
};
