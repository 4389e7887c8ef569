// The mascot's reactions: hit and miss in play, and the start-menu mascot's walk when play starts.
#pragma once
#include "platform/core/component.h"

class GameObject;
class Animator;
class UIManager;

class CatAnimationManager : public ComponentOf<CatAnimationManager> {
 public:
  GameObject* cat = nullptr;       // the in-play mascot (an Animator)
  GameObject* catStart = nullptr;  // the start-menu mascot (an Animator)
  Animator* animator = nullptr;    // cat's animator, looked up in Start
  UIManager* uiManager = nullptr;  // the sibling UIManager, looked up in Start

  void Start() override;
  // The reaction to a throw that hit.
  void PlayHitAnim();
  // The reaction to a throw that missed.
  void PlayMissedAnim();
  // The start-menu mascot walks off; 0.4 s later the play pose is shown.
  void MoveToPlay();

 private:
  void React(const char* state);
  Routine BackToDefault();
  Routine MoveToPlayRoutine();
};
