// Text widgets: the caption is rasterised into a cached sprite that is remade only when what it
// shows changes (text, size in pixels, colour, outline, alignment, wrap or fit width); alpha is a tint.
#include "platform/ui/text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/i18n/translations.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_raster.h"
#include "platform/ui/widget_geometry.h"

struct Text::Cache {
  std::string source;   // the `text` that `text` below was translated from
  int generation = -1;  // of Translations, when it was
  std::string shown;    // `source` in the current language
  std::string text;     // what the sprite shows
  TextStyle style;
  bool valid = false;
  bool fontMissing = false;
  Sprite sprite;
  Rect ink{};  // the glyphs' bounds inside the sprite, pixels

  // Compares the requested style, before any best-fit shrinking, so an unchanged caption skips the
  // fitting as well. Alpha is ignored because Draw applies it as a tint.
  bool Matches(const std::string& t, const TextStyle& s) const {
    return valid && text == t && style.pixelSize == s.pixelSize && style.outline == s.outline &&
           style.alignment == s.alignment && style.wrapWidth == s.wrapWidth && style.fitWidth == s.fitWidth &&
           style.minPixelSize == s.minPixelSize && SameColour(style.color, s.color) &&
           SameColour(style.outlineColor, s.outlineColor);
  }
  static bool SameColour(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

namespace {
// The bounds of the pixels that show (alpha above a quarter) of an RGBA32 raster.
Rect InkBounds(SDL_Surface* surface) {
  if (!surface || SDL_LockSurface(surface) != 0) return {};
  // The bounds start inside out; right stays -1 when no pixel passes the threshold, which is how
  // an empty result is recognised below.
  int left = surface->w, right = -1, top = surface->h, bottom = -1;
  // The byte offset of alpha within a four-byte pixel: a shift of 24 gives byte 3.
  const int alpha = surface->format->Ashift / 8;
  for (int y = 0; y < surface->h; ++y) {
    // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x)
      if (row[x * 4 + alpha] > 64) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  SDL_UnlockSurface(surface);
  if (right < 0) return {};
  // Both edges are inclusive, hence the + 1: columns 3 to 10 are 8 wide.
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
          static_cast<float>(bottom - top + 1)};
}
}  // namespace

Text::Text(const Text& o)
    : ComponentOf<Text, Graphic>(o),
      text(o.text),
      message(o.message),
      translate(o.translate),
      fontSize(o.fontSize),
      alignment(o.alignment),
      outline(o.outline),
      outlineColor(o.outlineColor),
      wrap(o.wrap),
      bestFit(o.bestFit),
      minFontSize(o.minFontSize) {}

Text::~Text() { delete cache_; }

void Text::Say(Message m) {
  text = m.English();
  message = std::move(m);
}

std::string Text::Shown() const {
  if (!translate || !Translations::Catalog()) return text;
  if (!message.empty() && message.English() == text) return message.Shown();
  return Translations::Translate(text);
}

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
  if (cache_->generation != Translations::Generation() || cache_->source != text) {
    cache_->shown = Shown();
    cache_->source = text;
    cache_->generation = Translations::Generation();
  }
  if (!cache_->Matches(cache_->shown, style)) {
    TextRaster raster = RasteriseText(cache_->shown, style);
    cache_->text = cache_->shown;
    cache_->style = style;
    cache_->valid = true;
    cache_->fontMissing = raster.fontMissing;
    cache_->ink = InkBounds(raster.surface);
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
  RecordInk(draw);
}

void Text::RecordInk(const SpriteDraw& draw) {
  const Rect& ink = cache_->ink;
  // Returns with the earlier bounds and frame number untouched when no pixel shows or the block is
  // scaled to nothing. It also guards the divisions below, since ink wider than 0 implies a sprite
  // with a size.
  if (ink.width <= 0 || draw.dest.width <= 0 || draw.dest.height <= 0) return;
  // Screen pixels per sprite pixel, which takes the ink bounds to the scale of the drawn block.
  const float sx = draw.dest.width / static_cast<float>(cache_->sprite->width);
  const float sy = draw.dest.height / static_cast<float>(cache_->sprite->height);
  // Flipping mirrors the ink inside the sprite: in a sprite 100 wide, ink at 10 and 30 wide starts
  // at 60.
  const float left = draw.flipX ? cache_->sprite->width - ink.x - ink.width : ink.x;
  const float top = draw.flipY ? cache_->sprite->height - ink.y - ink.height : ink.y;
  const Vec2 pivot{draw.dest.x + draw.pivot.x * draw.dest.width,
                   draw.dest.y + draw.pivot.y * draw.dest.height};
  // Screen y grows downwards, so a counter-clockwise turn is a negative angle here.
  const float a = -draw.rotation * Mathf::Deg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  // Seeded beyond any screen coordinate, so the first corner replaces all four.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec2 corner : {Vec2{left, top}, Vec2{left + ink.width, top}, Vec2{left, top + ink.height},
                            Vec2{left + ink.width, top + ink.height}}) {
    const Vec2 d{draw.dest.x + corner.x * sx - pivot.x, draw.dest.y + corner.y * sy - pivot.y};
    // Turns the corner about the pivot. At a rotation of 90 degrees, a point 10 to the right of it
    // lands 10 above, at a smaller y.
    const Vec2 p{pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  drawnInk = {x0, y0, x1 - x0, y1 - y0};
  drawnFrame = Time::frameCount;
}
