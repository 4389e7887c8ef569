// Draws a sprite at its object's world transform (world units; pixelsPerUnit sizes it).
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

class Renderer;

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  Sprite sprite;
  Color color;
  // Size in world units at scale 1; {0,0} takes the sprite's pixels / pixelsPerUnit.
  Vec2 size{0, 0};
  float pixelsPerUnit = 192.0f;  // 1920 px over 10 world units
  int sortingOrder = 0;          // higher draws later (in front)
  bool flipX = false;
  // Draws at the world transform through the world camera (called by Renderer::RenderFrame).
  void Draw(Renderer& renderer) const;
};
