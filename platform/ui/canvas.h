// The root of a widget tree: sized to the screen in reference units by the scaler's match.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

class Renderer;

class Canvas : public ComponentOf<Canvas> {
 public:
  int sortingOrder = 0;  // canvases draw in this order; below 0 they draw behind the world
  // Canvas units per screen pixel and the canvas size for the current screen.
  float ScaleFactor() const;
  Vec2 CanvasSize() const;
  void Awake() override;
  void LateUpdate() override;  // keeps the root rect sized to the screen
  // Sizes the root rect to CanvasSize() now (the renderer and the raycast call it too).
  void FitToScreen();
  // Draws the widget tree depth-first in child order, parents before children.
  void Draw(Renderer& renderer);
};

// Width-or-height match: 0 fits the width, 1 the height, in between a log-blend.
class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
};
