// Routes a new touch or click to the start of a level or to a throw.
#include "play/graphic_raycaster_ex.h"

#include <algorithm>
#include <vector>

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

namespace {

// Whether a widget drawn in front of the field lets a tap through to it: a caption or picture of
// the field's own screen that takes no presses (the HUD's texts, the start menu's art). A panel,
// card, veil, video or ad is another screen or canvas; a button takes the tap itself.
bool LetsTapThrough(const GameObject* hit, const GameObject* field) {
  const Transform* screen = field->transform()->Parent();
  if (!screen || !hit->transform()->IsChildOf(screen)) return false;
  for (const Transform* t = hit->transform(); t && t != screen; t = t->Parent())
    for (const auto& c : t->gameObject()->Components())
      if (c->isActiveAndEnabled() && (c->HandlesPointer() || c->HandlesDrag())) return false;
  return true;
}

bool IsField(const GameObject* hit) {
  return hit->name == GraphicRaycasterEx::kPlay || hit->name == GraphicRaycasterEx::kTouchArea;
}

}  // namespace

bool GraphicRaycasterEx::Route(Vec2 screenPoint) {
  m_PointerEventData = PointerEvent{};
  m_PointerEventData.position = screenPoint;
  m_PointerEventData.pressPosition = screenPoint;
  const std::vector<GameObject*> hits = EventSystem::RaycastAll(screenPoint);
  const auto field = std::find_if(hits.begin(), hits.end(), IsField);
  if (field == hits.end()) return false;
  for (auto front = hits.begin(); front != field; ++front)
    if (!LetsTapThrough(*front, *field)) return false;
  EventSystem::TookPress(*field);
  if ((*field)->name == kPlay) {
    if (uiManager) uiManager->isMover = true;
    if (gameController)
      if (auto* cat = gameController->GetComponent<CatAnimationManager>()) cat->MoveToPlay();
    if (gameController) gameController->StartGameWay2();
  } else if (gameController) {
    gameController->Play();
  }
  return true;
}
