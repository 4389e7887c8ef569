// A text widget in DejaVu Sans Bold; the texture is re-rendered only when text, size or colour change.
#pragma once
#include <string>

#include "platform/i18n/message.h"
#include "platform/ui/graphic.h"

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public ComponentOf<Text, Graphic> {
 public:
  Text() { raycastTarget = false; }
  Text(const Text& o);
  ~Text() override;
  std::string text;  // in English, the game's source language (what the automation reads)
  // The sentence `text` was made from (by Say), so a catalog translates it whole; a `text`
  // set directly afterwards is shown as it is, or as the catalog's translation of it.
  Message message;
  bool translate = true;  // false: outside text (an ad's title), shown as received
  int fontSize = 60;      // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool outline = true;  // dark outline behind the glyphs
  Color outlineColor = Color::Hex(0x1b2a4a);
  bool wrap = false;     // true: lines wider than the rect break at spaces
  bool bestFit = false;  // true: the size shrinks until every line fits the rect's width
  int minFontSize = 10;  // canvas units; bestFit goes no smaller (a longer line then overflows)
  // Turns bestFit on down to `smallest` canvas units (a longer text shrinks to the rect's width).
  Text* ShrinkToFit(int smallest) {
    bestFit = true;
    minFontSize = smallest;
    return this;
  }
  // Shows `m`: `text` becomes its English sentence.
  void Say(Message m);
  // What the player reads: `text` in the current language.
  std::string Shown() const;
  void Draw(Renderer& renderer) override;
  // Where the glyphs (outline included) landed at the last draw: screen pixels, top-left origin,
  // the axis-aligned bounds after rotation; and that draw's frame (-1 before the first). For
  // layout checks; an empty caption or one scaled to nothing leaves them as they were.
  Rect drawnInk{};
  int drawnFrame = -1;

 private:
  void RecordInk(const struct SpriteDraw& draw);
  struct Cache;
  Cache* cache_ = nullptr;  // owned
};
