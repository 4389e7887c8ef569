// The root of a widget tree: sized to the screen in reference units by the scaler's match.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class Renderer;
class CanvasScaler;
class RectTransform;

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

 private:
  // The scaler and what ScaleFactor last worked out from it and the screen, so the per-frame fit
  // costs a comparison; a copy (Instantiate) starts afresh.
  struct FitCache {
    FitCache() = default;
    FitCache(const FitCache& /*other*/) {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): takes nothing from the other, so it is a no-op
    FitCache& operator=(const FitCache& /*other*/) { return *this; }
    Ref<CanvasScaler> scaler;
    RectTransform* rect = nullptr;  // the root rect (an object keeps its transform for life)
    bool rectKnown = false;
    int width = -1, height = -1;
    Vec2 reference{0, 0};
    float match = -1.0f, scale = 1.0f;
  };
  mutable FitCache fit_;
};

// Width-or-height match: 0 fits the width, 1 the height, in between a log-blend.
class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
};
