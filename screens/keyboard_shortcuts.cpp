// The keys and the wheel, each turned into the press of the button (or the tap) it stands for.
#include "screens/keyboard_shortcuts.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_visibility.h"
#include "play/graphic_raycaster_ex.h"
#include "progression/daily_bonus_manager.h"
#include "screens/pause_menu.h"
#include "screens/ui_manager.h"

namespace {

// Close buttons of the panels Escape closes, whichever of them is drawn in front.
const std::vector<std::string> kCloseButtons = {"buttonResume", "buttonCloseRate", "buttonCloseInform",
                                                "buttonCloseShop", "buttonCloseMissions"};

// Presses the button of that visible object, as a tap on it would; false when there is none.
bool PressButton(GameObject* object) {
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button || !button->interactable) return false;
  button->Press();
  return true;
}

bool Shows(const GameObject* object) { return object && IsVisible(object); }

}  // namespace

void KeyboardShortcuts::Start() {
  // P and Escape must reach the pause card while play stands still.
  Engine::Get().RunWhilePlayPaused(this);
}

void KeyboardShortcuts::Update() {
  if (Input::GetKeyDown("Escape")) {
    Escape();
    return;
  }
  if (Input::GetKeyDown("P") && pauseMenu) {
    pauseMenu->IsPaused() ? pauseMenu->Resume() : pauseMenu->Pause();
    return;
  }
  if (Engine::Get().PlayPaused()) return;
  if (Input::GetKeyDown("Space") || Input::GetKeyDown("Return")) Throw();
  if (const float notches = Input::mouseScrollDelta(); notches != 0.0f) TurnShopPage(notches);
}

void KeyboardShortcuts::LateUpdate() {
  // The list belongs to the settings panel: it shows exactly while the toggles do.
  const bool open = Application::hasKeyboard && uiManager &&
                    Shows(uiManager->soundPanel ? uiManager->soundPanel->gameObject() : nullptr);
  if (keysPanel && keysPanel->activeSelf() != open) keysPanel->SetActive(open);
}

void KeyboardShortcuts::Escape() {
  if (PressButton(FrontMostVisible("buttonResume"))) return;
  // The reward panels that close themselves after a while close now.
  if (uiManager && Shows(uiManager->giftPanel)) {
    uiManager->CloseGiftPanel();
    return;
  }
  if (dailyBonusManager && dailyBonusManager->inform && Shows(dailyBonusManager->inform->gameObject())) {
    dailyBonusManager->CloseInform();
    return;
  }
  if (PressButton(FrontMostVisible(kCloseButtons))) return;
  if (!uiManager || !Shows(uiManager->startMenu)) return;
  // The coin video's reward is still counting in: nothing to close, and no moment to quit.
  if (uiManager->coinAdsPanel && Shows(uiManager->coinAdsPanel->gameObject())) return;
  // An open settings panel rolls up; one still unrolling is left to finish.
  if (uiManager->isShowingSetting) {
    PressButton(FrontMostVisible("buttonSettings"));
    return;
  }
  if (Application::CanQuit()) Application::Quit();
}

void KeyboardShortcuts::Throw() {
  if (!tapRouter) return;
  if (GameObject* field = FrontMostVisible(GraphicRaycasterEx::kTouchArea)) {
    tapRouter->Route(TapPointOf(*field));
    return;
  }
  // Starting a level wants the play area itself under the point, not a panel over it.
  GameObject* play = FrontMostVisible(GraphicRaycasterEx::kPlay);
  if (!play) return;
  const Vec2 at = TapPointOf(*play);
  const std::vector<GameObject*> hits = EventSystem::RaycastAll(at);
  if (!hits.empty() && hits.front() == play) tapRouter->Route(at);
}

void KeyboardShortcuts::TurnShopPage(float notches) {
  // Down (towards the player) turns to the next page, as a page further down a list.
  PressButton(FrontMostVisible(notches < 0 ? "btnNextPage" : "btnPrevPage"));
}
