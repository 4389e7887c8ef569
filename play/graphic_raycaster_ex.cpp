// Routes a new touch or click to the start of a level or to a throw.
#include "play/graphic_raycaster_ex.h"

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "play/game_controller.h"
#include "progression/cat_animation_manager.h"
#include "screens/ui_manager.h"

void GraphicRaycasterEx::Start() {
  if (GameObject* central = GameObject::FindWithTag("GameController")) {
    gameController = central->GetComponent<GameController>();
    uiManager = central->GetComponent<UIManager>();
  }
}

// Only the first touch is considered, and only in the frame it begins. When it hits a target, the
// early return keeps the mouse check below from routing a second action in the same frame.
void GraphicRaycasterEx::Update() {
  if (Input::touchCount() > 0) {
    Touch first = Input::GetTouch(0);
    if (first.phase == TouchPhase::Began && Route(first.position)) return;
  }
  if (Input::GetMouseButtonDown(0)) Route(Input::mousePosition());
}

bool GraphicRaycasterEx::Route(Vec2 screenPoint) {
  m_PointerEventData = PointerEvent{};
  m_PointerEventData.position = screenPoint;
  m_PointerEventData.pressPosition = screenPoint;
  // The order of the raycast results decides: whichever of the two names comes first ends the
  // loop, and hits with other names are passed over.
  for (GameObject* hit : EventSystem::RaycastAll(screenPoint)) {
    if (hit->name == kPlay) {
      if (uiManager) uiManager->isMover = true;
      if (gameController)
        if (auto* cat = gameController->GetComponent<CatAnimationManager>()) cat->MoveToPlay();
      if (gameController) gameController->StartGameWay2();
      return true;
    }
    if (hit->name == kTouchArea) {
      // Play may refuse the throw, but the tap still counts as handled.
      if (gameController) gameController->Play();
      return true;
    }
  }
  return false;
}
