// The pieces of the screens' layout, shared between screens_layout.cpp and screens_layout_menus.cpp.
#pragma once

struct GameSceneRefs;
class UIManager;
class Transform;

// Continue countdown, lose and win menus, rate panel and spin screen, under `canvas`.
void BuildMenus(GameSceneRefs& refs, UIManager* ui, Transform* canvas);
// Level-complete and frenzy informs, gift panel and coin-video panel (drawn over the menus).
void BuildRewardScreens(GameSceneRefs& refs, UIManager* ui, Transform* canvas);
