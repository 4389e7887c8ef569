// A widget that draws a sprite stretched over its rect, optionally filled partly.
#pragma once
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

class Image : public ComponentOf<Image, Graphic> {
 public:
  enum class Type { Simple, Filled };
  Sprite sprite;  // nullptr draws a plain rectangle of `color`
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1.0f;  // 0..1, used when type is Filled
  bool preserveAspect = false;
  void Draw(Renderer& renderer) override;
};

// A widget that draws a texture (downloaded or captured image) over its rect.
class RawImage : public ComponentOf<RawImage, Graphic> {
 public:
  Sprite texture;
  void Draw(Renderer& renderer) override;
};
