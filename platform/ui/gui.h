// Immediate-mode labels, drawn during the OnGUI pass after the canvas.
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/ui/text.h"

class Gui {
 public:
  // Rect in screen pixels with the origin at the top left; font size in pixels.
  static void Label(Rect rect, const std::string& text, int fontSize, Color color,
                    TextAnchor alignment = TextAnchor::UpperLeft);
};
