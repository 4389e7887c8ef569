// The desktop's keys and mouse wheel. Each goes through the handler of the button or tap it
// stands for, and only when a player could press that button:
//   Escape       closes the front-most panel (pause card, gift, daily reward box, rate panel,
//                shop message, shop, missions, settings); on the start menu it quits
//   Space/Return throws during play; starts a level from the start menu
//   P            pauses and resumes a level (the pause card)
//   mouse wheel  turns the shop's pages
// F11 (full screen) is the engine's, in every scene. The list of keys shows with the settings.
#pragma once
#include "platform/core/component.h"

class GraphicRaycasterEx;
class PauseMenu;
class UIManager;
class ShopManager;
class DailyBonusManager;

class KeyboardShortcuts : public ComponentOf<KeyboardShortcuts> {
 public:
  PauseMenu* pauseMenu = nullptr;
  UIManager* uiManager = nullptr;
  ShopManager* shopManager = nullptr;
  DailyBonusManager* dailyBonusManager = nullptr;
  GraphicRaycasterEx* tapRouter = nullptr;  // the taps on "Play" and "TouchArea"
  GameObject* keysPanel = nullptr;          // the list of keys, shown while the settings are open

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Escape();
  void Throw();
  void TurnShopPage(float notches);
};
