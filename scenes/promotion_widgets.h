// The cross-promotion widgets of the game scene: the icon on the start menu and on the win and
// lose menus, the banner on the settings panel and on the win and lose menus, and the video screen.
#pragma once

class UIManager;

// Builds them into the screens of `ui` (call after the screens exist).
void BuildPromotionWidgets(UIManager* ui);
