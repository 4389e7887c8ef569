// Where a frame differs from the one before: the places the changed draws covered and cover now.
// A window keeps its last picture and redraws only these (a menu whose mascot bobs and whose
// countdown ticks repaints a few small rectangles, not 35 draws over the whole screen).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"

// A rectangle of whole pixels, top-left origin.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  long Area() const { return static_cast<long>(w) * h; }
  bool Overlaps(const PixelRect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  PixelRect Union(const PixelRect& o) const;
  bool operator==(const PixelRect& o) const = default;
};

class RedrawRegions {
 public:
  // At most this many separate rectangles; more are merged into their bounding box.
  static constexpr size_t kMaxRects = 8;
  // Redrawing in parts pays only while the parts cover at most this share of the screen.
  static constexpr float kMaxShare = 0.5f;

  // Compares `now` with the list given last time and remembers `now`. True, with `Rects()` (none
  // when nothing changed), when the changes can be redrawn in parts; false when the whole screen
  // must be drawn: nothing to compare with (the first frame, after Forget, another screen size),
  // the draws came in other numbers, or the parts would cover too much.
  bool Update(const DrawList& now, int width, int height);
  const std::vector<PixelRect>& Rects() const { return rects_; }
  // The screen pixels each draw of the last list can touch (see BoundsOf), in draw order.
  const std::vector<PixelRect>& Bounds() const { return bounds_; }
  // The last picture is gone (drawn elsewhere, lost): the next Update answers "whole".
  void Forget() { known_ = false; }
  // The screen pixels a draw can touch: its rectangle turned about its pivot, whole pixels around,
  // clipped to the screen (empty when off it). A turned draw of art whose visible pixels reach
  // only `reach` sprite sizes from its centre (see SpriteData::reach; 0: unknown) stays within
  // that distance of it.
  static PixelRect BoundsOf(const SpriteDraw& draw, int width, int height, float reach = 0.0f);

 private:
  void Add(PixelRect r);
  std::vector<uint64_t> keys_;
  std::vector<PixelRect> bounds_;
  std::vector<uint64_t> nextKeys_;
  std::vector<PixelRect> nextBounds_;
  std::vector<PixelRect> rects_;
  int width_ = 0, height_ = 0;
  bool known_ = false;
};
