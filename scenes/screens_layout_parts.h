// The pieces of the screens' layout, shared between screens_layout.cpp and screens_layout_menus.cpp.
#pragma once

struct GameSceneRefs;
class UIManager;
class Transform;

// Continue countdown, lose and win menus, rate panel and spin screen, under `canvas`.
void BuildMenus(GameSceneRefs& refs, UIManager* ui, Transform* canvas);
// Level-complete and frenzy informs under `canvas`; the gift and coin-video panels under `overlay`
// (a canvas drawn over everything).
void BuildRewardScreens(GameSceneRefs& refs, UIManager* ui, Transform* canvas, Transform* overlay);
