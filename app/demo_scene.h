// A small stand-in scene that shows the engine at work until the game's own scenes are registered.
#pragma once

// Registers the scene "Demo" with the scene manager.
void RegisterDemoScene();
