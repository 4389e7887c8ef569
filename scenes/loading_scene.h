// The loading scene: a splash with a progress bar filled while "Game" prepares its art and sounds.
#pragma once

// Builds the loading screen's objects (canvas, background, title, SceneLoader with its bar).
void BuildLoadingScene();
