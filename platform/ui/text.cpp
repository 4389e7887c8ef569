// Text widgets: the caption is rasterised into a cached sprite that is remade only when what it
// shows changes (text, size in pixels, colour, outline, alignment, wrap or fit width); alpha is a tint.
#include "platform/ui/text.h"

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_raster.h"
#include "platform/ui/widget_geometry.h"

struct Text::Cache {
  std::string text;
  TextStyle style;
  bool valid = false;
  bool fontMissing = false;
  Sprite sprite;

  bool Matches(const std::string& t, const TextStyle& s) const {
    return valid && text == t && style.pixelSize == s.pixelSize && style.outline == s.outline &&
           style.alignment == s.alignment && style.wrapWidth == s.wrapWidth &&
           style.fitWidth == s.fitWidth && style.minPixelSize == s.minPixelSize &&
           SameColour(style.color, s.color) && SameColour(style.outlineColor, s.outlineColor);
  }
  static bool SameColour(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

Text::Text(const Text& o)
    : ComponentOf<Text, Graphic>(o),
      text(o.text),
      fontSize(o.fontSize),
      alignment(o.alignment),
      outline(o.outline),
      outlineColor(o.outlineColor),
      wrap(o.wrap),
      bestFit(o.bestFit),
      minFontSize(o.minFontSize) {}

Text::~Text() { delete cache_; }

void Text::Draw(Renderer& renderer) {
  if (text.empty() || fontSize <= 0) return;
  WidgetPlacement place;
  if (!PlaceWidget(gameObject(), place)) return;
  TextStyle style{
      .pixelSize =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * place.pixelsPerUnit))),
      .color = color,
      .outline = outline,
      .outlineColor = outlineColor,
      .alignment = alignment,
      .wrapWidth = wrap ? std::max(1, static_cast<int>(std::lround(std::fabs(place.unscaledSize.x)))) : 0,
  };
  if (bestFit) {
    style.fitWidth = std::max(1, static_cast<int>(std::lround(std::fabs(place.unscaledSize.x))));
    style.minPixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(minFontSize) * place.pixelsPerUnit)));
  }
  if (!cache_) cache_ = new Cache;
  if (!cache_->Matches(text, style)) {
    TextRaster raster = RasteriseText(text, style);
    cache_->text = text;
    cache_->style = style;
    cache_->valid = true;
    cache_->fontMissing = raster.fontMissing;
    cache_->sprite = raster.surface ? SpriteLibrary::FromSurface("text", raster.surface) : nullptr;
    if (cache_->sprite) cache_->sprite->dropPixels = true;  // drawn from its texture from now on
    ++renderer.textRenders;
  }
  const Color tint = renderer.widgetTint;
  if (cache_->fontMissing) {
    renderer.DrawSprite(SpriteLibrary::Placeholder(),
                        {.dest = place.dest, .pivot = place.pivot, .rotation = place.rotation});
    return;
  }
  if (!cache_->sprite) return;
  // The block keeps its pixel size times the widget's scale, aligned inside the (scaled) rect.
  Rect box = place.dest;
  if (box.width < 0) {
    box.x += box.width;
    box.width = -box.width;
  }
  if (box.height < 0) {
    box.y += box.height;
    box.height = -box.height;
  }
  const Vec2 block{static_cast<float>(cache_->sprite->width) * std::fabs(place.scale.x),
                   static_cast<float>(cache_->sprite->height) * std::fabs(place.scale.y)};
  const Vec2 at = AlignInBox(box, block, alignment);
  const Vec2 pivotPx{place.dest.x + place.pivot.x * place.dest.width,
                     place.dest.y + place.pivot.y * place.dest.height};
  SpriteDraw draw{
      .dest = {at.x, at.y, block.x, block.y},
      .pivot = {block.x > 0 ? (pivotPx.x - at.x) / block.x : 0.5f,
                block.y > 0 ? (pivotPx.y - at.y) / block.y : 0.5f},
      .rotation = place.rotation,
      .color = {tint.r, tint.g, tint.b, color.a * tint.a},
      .flipX = place.scale.x < 0,
      .flipY = place.scale.y < 0,
  };
  renderer.DrawSprite(cache_->sprite, draw);
}
