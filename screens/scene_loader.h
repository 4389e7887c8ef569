// The loading screen: loads the game scene in the background and fills a progress image.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/core/component.h"

class Image;
class AsyncOperation;

class SceneLoader : public ComponentOf<SceneLoader> {
 public:
  // Scenes in build order; `scene` indexes this list.
  static inline const std::array<const char*, 2> kBuildScenes{"Loading", "Game"};

  int scene = 1;                 // build index of the scene to load
  Image* progressImg = nullptr;  // filled from the load progress

  void Start() override;
  void Update() override;
  // The bar's fill for an engine progress (which stops at 0.9 while loading).
  static float FillFor(float progress);

 private:
  std::shared_ptr<AsyncOperation> operation_;
};
