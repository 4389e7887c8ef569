// The keys, the gamepad and the wheel, each turned into the press of the button (or the tap) that
// the screen table names for the screen in front.
#include "screens/keyboard_shortcuts.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/device/gamepad.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_visibility.h"
#include "play/graphic_raycaster_ex.h"
#include "progression/daily_bonus_manager.h"
#include "screens/pause_menu.h"
#include "screens/screen_focus.h"
#include "screens/screen_table.h"
#include "screens/ui_manager.h"

namespace {

bool AnyDown(std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (Input::GetKeyDown(k)) return true;
  return false;
}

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
  if (AnyDown({"Escape", PadKey::kB})) {
    Back();
    return;
  }
  if (AnyDown({"P", PadKey::kStart}) && pauseMenu) {
    pauseMenu->IsPaused() ? pauseMenu->Resume() : pauseMenu->Pause();
    return;
  }
  MoveFocus();
  if (AnyDown({"Space", "Return", "Keypad Enter", PadKey::kA})) Confirm();
  if (Engine::Get().PlayPaused()) return;
  float notches = Input::mouseScrollDelta();
  if (Input::GetKeyDown(PadKey::kLeftShoulder)) notches += 1.0f;
  if (Input::GetKeyDown(PadKey::kRightShoulder)) notches -= 1.0f;
  if (notches != 0.0f) TurnShopPage(notches);
}

void KeyboardShortcuts::LateUpdate() {
  // The list belongs to the settings panel: it shows exactly while the toggles do.
  const bool open = Application::hasKeyboard && uiManager &&
                    Shows(uiManager->soundPanel ? uiManager->soundPanel->gameObject() : nullptr);
  if (keysPanel && keysPanel->activeSelf() != open) keysPanel->SetActive(open);
}

void KeyboardShortcuts::MoveFocus() {
  if (!focus) return;
  if (Input::GetKeyDown("Tab")) {
    const bool back = Input::GetKey("Left Shift") || Input::GetKey("Right Shift");
    focus->Step(back ? -1 : 1);
  }
  const struct {
    const char *key, *pad;
    Vec2 towards;
  } ways[] = {{"Up", PadKey::kUp, {0, 1}},
              {"Down", PadKey::kDown, {0, -1}},
              {"Left", PadKey::kLeft, {-1, 0}},
              {"Right", PadKey::kRight, {1, 0}}};
  for (const auto& way : ways)
    if (AnyDown({way.key, way.pad})) focus->Move(way.towards);
}

void KeyboardShortcuts::Back() {
  const ScreenRow* front = FrontScreen();
  if (!front) return;
  // Nothing shown to go back with (a video's close button still to come): nothing happens.
  if (const std::string name = FirstPressable(front->backs); !name.empty()) Press(name);
}

void KeyboardShortcuts::Confirm() {
  if (focus)
    if (GameObject* focused = focus->Focused()) {
      PressButton(focused);
      return;
    }
  const ScreenRow* front = FrontScreen();
  if (!front) return;
  if (const std::string name = FirstPressable(front->defaults); !name.empty()) Press(name);
}

void KeyboardShortcuts::Press(const std::string& name) {
  if (!ScreenAction::Is(name)) {
    PressButton(PressableButton(name));
  } else if (name == ScreenAction::kThrow) {
    Throw();
  } else if (name == ScreenAction::kPause) {
    if (pauseMenu) pauseMenu->Pause();
  } else if (name == ScreenAction::kCloseGift) {
    if (uiManager) uiManager->CloseGiftPanel();
  } else if (name == ScreenAction::kCloseReward) {
    if (dailyBonusManager) dailyBonusManager->CloseInform();
  } else if (name == ScreenAction::kCloseSettings) {
    // An open strip rolls up; one still unrolling is left to finish.
    if (uiManager && uiManager->isShowingSetting) PressButton(PressableButton("buttonSettings"));
  } else if (name == ScreenAction::kAskQuit) {
    if (askBeforeQuit && Application::CanQuit() && quitConfirm) quitConfirm->SetActive(true);
  }
}

void KeyboardShortcuts::Throw() {
  if (!tapRouter || Engine::Get().PlayPaused()) return;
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
  // Down (towards the player) turns to the next page, as a page further down a list; only the
  // screen in front turns (not the shop under its own message).
  const std::string arrow = notches < 0 ? "btnNextPage" : "btnPrevPage";
  const ScreenRow* front = FrontScreen();
  if (!front || std::find(front->focus.begin(), front->focus.end(), arrow) == front->focus.end()) return;
  PressButton(PressableButton(arrow));
}
