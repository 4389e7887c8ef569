// Image and RawImage widgets: a sprite (or plain colour) over the rect, with fills and aspect fitting.
#include "platform/ui/image.h"

#include "platform/core/game_object.h"
#include "platform/ui/widget_geometry.h"

namespace {

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// Shrinks dest to the sprite's aspect ratio, centred, keeping the rotation centre where it was.
void FitAspect(const Sprite& sprite, WidgetPlacement& place) {
  // Without a sprite there is no ratio to keep, and a zero side would end in a division by zero;
  // the placement then stays as it was.
  if (!sprite || sprite->width <= 0 || sprite->height <= 0 || place.dest.width == 0 || place.dest.height == 0)
    return;
  const Rect d = place.dest;
  // Taken from the old rect, before dest is replaced, so that the pivot can be expressed again in
  // the new one.
  const Vec2 pivotPx{d.x + place.pivot.x * d.width, d.y + place.pivot.y * d.height};
  const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  float w = d.width, h = d.height;
  // The side that is too long shrinks: a square sprite in a 200 x 100 rect gives w = 100 and moves
  // x by 50. Sizes can be negative for mirrored widgets, so the comparison uses magnitudes and
  // copysign puts the sign back.
  if (std::fabs(w / h) > aspect)
    w = std::copysign(std::fabs(h) * aspect, w);
  else
    h = std::copysign(std::fabs(w) / aspect, h);
  place.dest = {d.x + (d.width - w) / 2, d.y + (d.height - h) / 2, w, h};
  // The result may lie outside 0..1: in that example a pivot x of 0 becomes -0.5, which is still
  // the same screen point.
  place.pivot = {(pivotPx.x - place.dest.x) / w, (pivotPx.y - place.dest.y) / h};
}

}  // namespace

void Image::Draw(Renderer& renderer) {
  WidgetPlacement place;
  if (!PlaceWidget(gameObject(), place)) return;
  if (preserveAspect) FitAspect(sprite, place);
  // A Simple image passes 1 whatever fillAmount holds, so a leftover value does not cut it.
  const bool filled = type == Type::Filled;
  renderer.DrawSprite(sprite, {
                                  .dest = place.dest,
                                  .pivot = place.pivot,
                                  .rotation = place.rotation,
                                  .color = Tinted(color, renderer.widgetTint),
                                  .fillAmount = filled ? fillAmount : 1.0f,
                                  .fillMethod = fillMethod,
                                  .fillOrigin = fillOrigin,
                                  .fillClockwise = fillClockwise,
                              });
}

void RawImage::Draw(Renderer& renderer) {
  WidgetPlacement place;
  if (!PlaceWidget(gameObject(), place)) return;
  renderer.DrawSprite(texture, {.dest = place.dest,
                                .pivot = place.pivot,
                                .rotation = place.rotation,
                                .color = Tinted(color, renderer.widgetTint)});
}
