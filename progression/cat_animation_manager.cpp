// Mascot reactions. Each reaction schedules its own return to "CatDefault", so a quick second hit
// is cut short by the first one's return: that keeps the mascot calm during fast combos.
#include "progression/cat_animation_manager.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "screens/ui_manager.h"

void CatAnimationManager::Start() {
  if (cat) animator = cat->GetComponent<Animator>();
  uiManager = GetComponent<UIManager>();
}

void CatAnimationManager::PlayHitAnim() { React("CatHitAnim"); }

void CatAnimationManager::PlayMissedAnim() { React("CatMissedAnim"); }

void CatAnimationManager::React(const char* state) {
  if (!animator && cat) animator = cat->GetComponent<Animator>();
  if (!animator) return;
  StartCoroutine(BackToDefault());
  animator->Play(state, 0);
}

Routine CatAnimationManager::BackToDefault() {
  co_await WaitForSeconds{0.25f};
  if (animator) animator->PlayIfNotPlaying("CatDefault", 0);
}

void CatAnimationManager::MoveToPlay() { StartCoroutine(MoveToPlayRoutine()); }

Routine CatAnimationManager::MoveToPlayRoutine() {
  if (catStart) {
    if (auto* walker = catStart->GetComponent<Animator>()) walker->Play("CatMoverAnim", 0);
  }
  co_await WaitForSeconds{0.4f};
  if (!uiManager) uiManager = GetComponent<UIManager>();
  if (!uiManager) co_return;
  uiManager->isMover = false;
  uiManager->ShowCat(3);
}
