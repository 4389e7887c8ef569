// One frame's draws, recorded before any pixel is touched, so that a frame like the last one shown
// can be skipped and an unchanged scene behind a popup can be kept as one picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct SpriteDraw {
  Rect dest{};             // pixels, top-left origin, before rotation
  Vec2 pivot{0.5f, 0.5f};  // rotation centre as a fraction of dest (0,0 = top left)
  float rotation = 0;      // degrees counter-clockwise on screen
  Color color{};           // tint and alpha
  bool flipX = false;
  bool flipY = false;
  // Partial drawing (image fill): amount 0..1 by method; origin 0 = left/bottom/top for radial.
  // Origin 1 = right (horizontal), top (vertical); radial origins go 0 top, 1 right, 2 bottom, 3 left.
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
};

struct DrawCommand {
  Sprite sprite;    // nullptr for a plain filled rectangle
  SpriteDraw draw;  // pixels, view offset included
};

class DrawList {
 public:
  void Clear() {
    commands_.clear();
    keys_.clear();
  }
  void Add(Sprite sprite, const SpriteDraw& draw) {
    commands_.push_back({std::move(sprite), draw});
    keys_.push_back(KeyOf(commands_.back()));
  }
  size_t size() const { return commands_.size(); }
  const DrawCommand& operator[](size_t i) const { return commands_[i]; }
  // A digest of the draws [0, end) on a screen of width x height pixels: equal digests draw equal
  // pixels (sprites are named by serial, which no other sprite ever has).
  uint64_t Digest(size_t end, int width, int height) const;
  // A key of draw i alone, made as it was added: equal keys draw equal pixels in the same place.
  uint64_t Key(size_t i) const { return keys_[i]; }
  // One past the last draw that veils the whole width x height screen with a translucent plain
  // colour (a popup's dim layer), or 0 when there is none: what lies before it only shows through.
  size_t VeilEnd(int width, int height) const;

 private:
  static uint64_t KeyOf(const DrawCommand& c);
  std::vector<DrawCommand> commands_;
  std::vector<uint64_t> keys_;  // Key of each command: the digest and the changed places share them
};
