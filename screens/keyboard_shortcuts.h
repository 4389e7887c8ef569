// The desktop's keys, the gamepad's buttons and the mouse wheel. Each goes through the handler
// of the button or tap it stands for, and only when a player could press that button; which
// button that is, the screen table says (screens/screen_table.h):
//   Escape, pad B            the way back of the screen in front (close, skip, NO THANKS once it
//                            shows, HOME); over a level it pauses; on the start menu it asks
//                            before quitting (the desktop; the web build does nothing there)
//   Return, Space, pad A     the focused button, else the screen's default one (throw, play,
//                            CLAIM, NEXT, RETRY, SPIN...)
//   arrows, Tab, d-pad, stick  move the focus ring between the screen's buttons
//   P, pad Start             pauses and resumes a level (the pause card)
//   mouse wheel, pad LB/RB   turn the shop's pages
// F11 (full screen) is the engine's, in every scene. The list of keys shows with the settings.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

class GraphicRaycasterEx;
class PauseMenu;
class UIManager;
class ShopManager;
class DailyBonusManager;
class ScreenFocus;

class KeyboardShortcuts : public ComponentOf<KeyboardShortcuts> {
 public:
  PauseMenu* pauseMenu = nullptr;
  UIManager* uiManager = nullptr;
  ShopManager* shopManager = nullptr;
  DailyBonusManager* dailyBonusManager = nullptr;
  GraphicRaycasterEx* tapRouter = nullptr;  // the taps on "Play" and "TouchArea"
  ScreenFocus* focus = nullptr;             // the focus ring
  GameObject* keysPanel = nullptr;          // the list of keys, shown while the settings are open
  GameObject* quitConfirm = nullptr;        // "quit?" with QUIT and STAY
  // Escape on the start menu asks before quitting, where the program may quit at all
  // (Application::CanQuit: not in a browser, whose tab the browser closes); off, it does nothing.
  bool askBeforeQuit = true;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Back();
  void Confirm();
  // Presses a button of that name, or does the deed an action name stands for.
  void Press(const std::string& name);
  void Throw();
  void TurnShopPage(float notches);
  void MoveFocus();
};
