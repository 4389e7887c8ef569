// Immediate-mode labels, drawn during the OnGUI pass after the canvas.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text.h"

class Renderer;

class Gui {
 public:
  // Rect in screen pixels with the origin at the top left; font size in pixels.
  static void Label(Rect rect, const std::string& text, int fontSize, Color color,
                    TextAnchor alignment = TextAnchor::UpperLeft);
  // The renderer opens the pass around the OnGUI calls; labels outside it are ignored (logged once).
  static void BeginPass(Renderer* renderer);
  // A pass of a frame that is not drawn: labels are accepted and ignored, cached ones are kept.
  static void BeginSilentPass();
  static void EndPass();
  // A label of the last drawn pass: its caption and where it landed (screen pixels, top-left origin).
  struct DrawnLabel {
    std::string text;
    Rect box;
  };
  // The labels drawn by the last pass that drew (layout checks), in drawing order.
  static const std::vector<DrawnLabel>& LastPassLabels();
};
