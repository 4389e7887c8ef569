// World sprites: placed through the orthographic camera with the object's rotation and lossy scale.
#include "platform/render/sprite_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/render/renderer.h"

void SpriteRenderer::Draw(Renderer& renderer) const {
  if (!sprite || !gameObject()) return;
  const Transform* t = transform();
  Vec2 worldSize = size;
  if (worldSize.x == 0.0f && worldSize.y == 0.0f && pixelsPerUnit > 0.0f)
    // In the pixels asked for: art rasterised for a small window draws at the same world size.
    worldSize = Vec2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)} /
                (pixelsPerUnit * sprite->scale);
  const Vec2 scale = t->LossyScale();
  const float pixelsPerWorldUnit = static_cast<float>(Screen::height) / (2.0f * Camera::orthographicSize);
  const float w = worldSize.x * scale.x * pixelsPerWorldUnit;
  const float h = worldSize.y * scale.y * pixelsPerWorldUnit;
  const Vec2 centre = Camera::WorldToScreen(t->Position());  // lower-left origin
  const float topY = static_cast<float>(Screen::height) - centre.y;
  SpriteDraw draw{
      .dest = {centre.x - w / 2, topY - h / 2, w, h},
      .rotation = t->Rotation(),
      .color = color,
      .flipX = flipX,
  };
  renderer.DrawSprite(sprite, draw);
}
