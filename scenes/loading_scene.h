// The loading scene: a splash with a progress bar filled while "Game" prepares its art and sounds.
#pragma once
#include <vector>

#include "platform/render/sprite.h"

// The loading screen's SVG art (files under assets/, sizes at 1080 x 1920), for warming early.
std::vector<SpriteLibrary::ArtFile> LoadingSceneArt();

// Builds the loading screen's objects (canvas, background, title, SceneLoader with its bar).
void BuildLoadingScene();
