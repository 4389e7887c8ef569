// Text to pixels with SDL_ttf: DejaVu Sans Bold (a plain and an outlined face, resized), multi-line layout,
// alignment and the dark outline. Used by Text widgets and immediate-mode labels (main thread).
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/ui/text.h"

struct SDL_Surface;

struct TextStyle {
  int pixelSize = 30;  // font height in screen pixels
  Color color = Color::White();
  bool outline = true;
  Color outlineColor = Color::Hex(0x1b2a4a);
  TextAnchor alignment = TextAnchor::MiddleCenter;  // its horizontal part aligns lines to each other
  int wrapWidth = 0;                                // pixels; 0 keeps each line whole
  int fitWidth = 0;      // pixels; > 0: pixelSize shrinks until every line fits this width
  int minPixelSize = 1;  // the smallest size fitWidth shrinks to (a longer line then overflows)
};

struct TextRaster {
  SDL_Surface* surface = nullptr;  // RGBA32, caller owns; nullptr when there is nothing to draw
  bool fontMissing = false;        // the face could not be opened (already logged)
};

TextRaster RasteriseText(const std::string& text, const TextStyle& style);
// Where a block of w x h pixels goes inside `box` (top-left origin) for an alignment.
Vec2 AlignInBox(Rect box, Vec2 blockSize, TextAnchor alignment);
// Closes every cached face (back ends call it when they close).
void CloseTextFonts();
// The face file (DejaVu Sans Bold by default); closes the cached faces. Tests use it.
void SetTextFontPath(const std::string& path);
const std::string& TextFontPath();
