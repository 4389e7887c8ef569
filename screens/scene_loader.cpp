// SceneLoader: starts the asynchronous load of the game scene and mirrors its progress on a bar.
#include "screens/scene_loader.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

// Start checks the index, begins the load and keeps its operation, which Update then polls to set
// the bar. FillFor stretches 0 to 0.9 over the whole bar: 0.45 gives 0.5, and anything from 0.9 up
// gives 1.
float SceneLoader::FillFor(float progress) { return Mathf::Clamp01(progress / 0.9f); }

void SceneLoader::Start() {
  if (scene < 0 || scene >= static_cast<int>(kBuildScenes.size())) {
    Log::Error("SceneLoader: scene index " + std::to_string(scene) + " is not in the build list (0 to " +
               std::to_string(kBuildScenes.size() - 1) + "); nothing is loaded");
    return;
  }
  operation_ = SceneManager::LoadSceneAsync(kBuildScenes[scene]);
  Update();
}

void SceneLoader::Update() {
  // operation_ stays null after a rejected index, so the bar is left alone.
  if (!operation_ || operation_->isDone) return;
  if (progressImg) progressImg->fillAmount = FillFor(operation_->progress);
}
