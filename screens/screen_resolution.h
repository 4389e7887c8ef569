// Fits the canvas and the throw position to a few known screen aspect ratios.
#pragma once
#include <optional>

#include "platform/core/component.h"

class CanvasScaler;
class GameController;

class ScreenResolution : public ComponentOf<ScreenResolution> {
 public:
  struct Fit {
    float match = 0;        // canvas scaler width-or-height match
    float weponHeight = 0;  // throw position above the hand, world units
  };

  CanvasScaler* canvasScaler = nullptr;
  GameController* gameController = nullptr;

  void Start() override;
  // Applies the fit of the current screen aspect, if it is one of the known ones.
  void ScaleScreen();
  // The fit for width / height compared exactly, or nullopt for an unlisted aspect.
  static std::optional<Fit> FitFor(float aspect);
};
