// Base of drawable widgets: a colour (with alpha) and whether raycasts stop at it.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

class Renderer;

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // Draws into pixels; `alphaScale` multiplies alpha (parent fades).
  virtual void Draw(Renderer& renderer) = 0;
};
