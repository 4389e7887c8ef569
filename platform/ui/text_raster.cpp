// Text rasterising with SDL_ttf: two faces resized as asked, lines composed into one surface.
#include "platform/ui/text_raster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"

namespace {

std::string& FontPath() {
  static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return path;
}

// One face per style, plain and outlined, set to each size as it is asked for: every opened face
// keeps its own copies of the font's tables (FreeType's and HarfBuzz's, half a megabyte and more),
// and the captions come in a dozen sizes. Text is rendered only when it changes, so resizing (which
// empties the face's small glyph cache) costs little.
struct SizedFace {
  TTF_Font* font = nullptr;
  int size = 0;
  int outline = 0;
};

SizedFace& PlainFace() {
  static SizedFace face;
  return face;
}
SizedFace& OutlinedFace() {
  static SizedFace face;
  return face;
}

void CloseFaces() {
  for (SizedFace* face : {&PlainFace(), &OutlinedFace()}) {
    if (face->font) TTF_CloseFont(face->font);
    *face = SizedFace{};
  }
}
bool fontReported = false;

// Outlines are kept thin enough that small captions stay readable.
int OutlineWidth(int pixelSize) { return std::max(1, (pixelSize + 8) / 16); }

// The plain (outline 0) or outlined face at `size`; valid until the next call for the same style.
TTF_Font* Face(int size, int outline) {
  SizedFace& face = outline > 0 ? OutlinedFace() : PlainFace();
  if (face.font && face.size != size) {
    if (TTF_SetFontSize(face.font, size) == 0) {
      face.size = size;
    } else {
      TTF_CloseFont(face.font);  // opened again below at the new size
      face = {};
    }
  }
  if (!face.font) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
      if (!fontReported)
        Log::Error(std::string("Text: SDL_ttf did not start (") + TTF_GetError() +
                   "); captions are drawn as placeholders.");
      fontReported = true;
      return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(FontPath().c_str(), size);
    if (!font) {
      if (!fontReported)
        Log::Error("Text: cannot open " + FontPath() + " (" + TTF_GetError() +
                   "); install the package fonts-dejavu-core. Captions are drawn as placeholders.");
      fontReported = true;
      return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face = {font, size, 0};
  }
  if (face.outline != outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  return face.font;
}

SDL_Color ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

int HorizontalPart(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalPart(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

int LineWidth(TTF_Font* font, const std::string& line) {
  int w = 0, h = 0;
  if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Splits on '\n', then greedily on spaces where a line is wider than `wrapWidth`.
std::vector<std::string> Lines(TTF_Font* font, const std::string& text, int wrapWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (wrapWidth > 0 && LineWidth(font, line) > wrapWidth) {
      size_t cut = std::string::npos;
      for (size_t space = line.find(' '); space != std::string::npos; space = line.find(' ', space + 1)) {
        if (LineWidth(font, line.substr(0, space)) > wrapWidth) break;
        cut = space;
      }
      if (cut == std::string::npos || cut == 0) break;  // one word wider than the box stays whole
      lines.push_back(line.substr(0, cut));
      line = line.substr(cut + 1);
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The largest size not above `size` at which every line (outline included) fits style.fitWidth,
// never below style.minPixelSize. Widths scale almost linearly with the size, so the guess from
// the overflow ratio lands in one or two steps; the loop is bounded all the same.
int FittedSize(const std::string& text, const TextStyle& style, int size) {
  const int floor = std::clamp(style.minPixelSize, 1, size);
  for (int step = 0; step < 8 && size > floor; ++step) {
    TTF_Font* plain = Face(size, 0);
    if (!plain) break;
    int width = 0;
    for (const auto& line : Lines(plain, text, style.wrapWidth))
      width = std::max(width, LineWidth(plain, line));
    if (style.outline) width += 2 * OutlineWidth(size);
    if (width <= style.fitWidth) break;
    const int guess = static_cast<int>(static_cast<long long>(size) * style.fitWidth / std::max(1, width));
    size = std::max(floor, std::min(size - 1, guess));
  }
  return size;
}

}  // namespace

TextRaster RasteriseText(const std::string& text, const TextStyle& style) {
  TextRaster out;
  if (text.empty() || style.pixelSize <= 0) return out;
  int size = std::min(style.pixelSize, 1000);
  if (style.fitWidth > 0) size = FittedSize(text, style, size);
  const int outline = style.outline ? OutlineWidth(size) : 0;
  TTF_Font* plain = Face(size, 0);
  TTF_Font* outer = outline > 0 ? Face(size, outline) : nullptr;
  if (!plain || (outline > 0 && !outer)) {
    out.fontMissing = true;
    return out;
  }
  const std::vector<std::string> lines = Lines(plain, text, style.wrapWidth);
  const int lineSkip = TTF_FontLineSkip(plain);
  int width = 0;
  for (const auto& line : lines) width = std::max(width, LineWidth(plain, line));
  if (width == 0) return out;  // only blank lines
  width += 2 * outline;
  const int height = lineSkip * static_cast<int>(lines.size()) + 2 * outline;
  out.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out.surface) return out;
  SDL_FillRect(out.surface, nullptr, 0);

  const int align = HorizontalPart(style.alignment);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(plain, lines[i].c_str(), ToSdl(style.color));
    if (!glyphs) continue;
    SDL_Surface* ring =
        outer ? TTF_RenderUTF8_Blended(outer, lines[i].c_str(), ToSdl(style.outlineColor)) : nullptr;
    const int lineWidth = glyphs->w + 2 * outline;
    const int x = align == 0 ? 0 : (align == 1 ? (width - lineWidth) / 2 : width - lineWidth);
    const int y = static_cast<int>(i) * lineSkip;
    if (ring) {
      SDL_Rect at{x, y, ring->w, ring->h};
      SDL_SetSurfaceBlendMode(ring, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(ring, nullptr, out.surface, &at);
      SDL_FreeSurface(ring);
    }
    SDL_Rect at{x + outline, y + outline, glyphs->w, glyphs->h};
    // Without an outline the glyphs are copied as they are, keeping their soft edges' colour.
    SDL_SetSurfaceBlendMode(glyphs, outer ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_BlitSurface(glyphs, nullptr, out.surface, &at);
    SDL_FreeSurface(glyphs);
  }
  return out;
}

Vec2 AlignInBox(Rect box, Vec2 blockSize, TextAnchor alignment) {
  const int h = HorizontalPart(alignment), v = VerticalPart(alignment);
  const float x =
      h == 0 ? box.x : (h == 1 ? box.x + (box.width - blockSize.x) / 2 : box.x + box.width - blockSize.x);
  const float y =
      v == 0 ? box.y : (v == 1 ? box.y + (box.height - blockSize.y) / 2 : box.y + box.height - blockSize.y);
  return {x, y};
}

void CloseTextFonts() {
  CloseFaces();
  if (TTF_WasInit()) TTF_Quit();
}

void SetTextFontPath(const std::string& path) {
  CloseFaces();
  FontPath() = path;
  fontReported = false;
}

const std::string& TextFontPath() { return FontPath(); }
