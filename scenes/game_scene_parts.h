// The game scene is assembled in parts, one per area of the game; this holds what the parts share.
#pragma once
#include <string>
#include <vector>

class GameObject;
class Transform;

// Objects made by one part that another part wires into its components. A part fills what it
// builds and reads what it needs; the order of the calls is the order of the declarations below.
struct GameSceneRefs {
  GameObject* central = nullptr;    // tagged "GameController": GameController, Initialization, UIManager...
  GameObject* canvas = nullptr;     // the interface canvas (1080 x 1920)
  GameObject* world = nullptr;      // root of the world objects (tray anchor, weapons, boundary)
  GameObject* templates = nullptr;  // inactive root holding every template
  // Every screen and panel object; the automation `state` reports the names of the visible ones.
  std::vector<GameObject*> screens;
  // The reward wheel widget (UIManager.table): built by the play part, placed on the spin screen
  // by the screens part.
  GameObject* wheel = nullptr;
  // The screens part's UIManager (on `central`), for the parts built after it to wire.
  class UIManager* uiManager = nullptr;
  // The coin counter's icon (tagged "Coin"; the count beside it is tagged "TextCoin"). It lives on
  // the screens' overlay canvas, drawn over everything, so it is not under `canvas`.
  GameObject* coinIcon = nullptr;
  // The play part's components on `central`, and the pieces later parts wire.
  class GameController* gameController = nullptr;
  class Initialization* initialization = nullptr;
  class Spinner* spinner = nullptr;  // its rewardIcons are children of `wheel`
  class FruitCuttingPool* pool = nullptr;
  GameObject* touchRouter = nullptr;  // the canvas object carrying GraphicRaycasterEx
};

// The visible objects of GameSceneRefs::screens of the running game scene, by name (automation).
std::vector<std::string> VisibleScreenNames();

// scenes/game_scene.cpp: registers "Loading" and "Game" with the scene manager.
void RegisterGameScenes();
// Each part builds its objects and wires the components it owns.
void BuildPlayObjects(GameSceneRefs& refs);        // trays, fruit, weapons, boundary, pool, wheel
void BuildScreens(GameSceneRefs& refs);            // every screen and the HUD
void BuildProgressionPanels(GameSceneRefs& refs);  // missions, daily bonus, shop, sound, mascot, coins
void BuildServices(GameSceneRefs& refs);           // the service objects that survive loads
void BuildPauseCard(GameSceneRefs& refs);          // the level's pause card and the desktop keys
// After all parts: references across parts.
void WireGameScene(GameSceneRefs& refs);

// Art rasterised while the game scene loads: an SVG file under assets/ or SVG text made in code.
struct ArtItem {
  std::string name;    // the SpriteLibrary name
  std::string file{};  // path under assets/ (e.g. "art/play/apple.svg"), or "" when `svg` is given
  std::string svg{};   // SVG text made in code (the 50 weapons come from a table)
  int width = 128;     // pixels at 1080 x 1920
  int height = 128;
};
void ListPlayArt(std::vector<ArtItem>& out);         // scenes/play_objects.cpp
void ListScreensArt(std::vector<ArtItem>& out);      // scenes/screens_layout.cpp
void ListProgressionArt(std::vector<ArtItem>& out);  // scenes/progression_panels.cpp
void ListServicesArt(std::vector<ArtItem>& out);     // scenes/services_objects.cpp
// Synthesises every sound clip of the game into ClipLibrary (scenes/progression_panels.cpp).
void SynthesiseGameSounds();
