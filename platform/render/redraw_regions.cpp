// The changed places of a frame: draws compared one to one with the frame before, by key.
#include "platform/render/redraw_regions.h"

#include <algorithm>
#include <cmath>

PixelRect PixelRect::Union(const PixelRect& o) const {
  if (w <= 0 || h <= 0) return o;
  if (o.w <= 0 || o.h <= 0) return *this;
  const int left = std::min(x, o.x), top = std::min(y, o.y);
  const int right = std::max(x + w, o.x + o.w), bottom = std::max(y + h, o.y + o.h);
  return {left, top, right - left, bottom - top};
}

PixelRect RedrawRegions::BoundsOf(const SpriteDraw& d, int width, int height, float reach) {
  float left = d.dest.x, top = d.dest.y, right = d.dest.x + d.dest.width, bottom = d.dest.y + d.dest.height;
  if (d.rotation != 0.0f) {
    // The corners turned about the pivot; either sense of turning, so the box holds for both.
    const float cx = d.dest.x + d.pivot.x * d.dest.width, cy = d.dest.y + d.pivot.y * d.dest.height;
    const float c = std::fabs(std::cos(d.rotation * 3.14159265f / 180.0f));
    const float s = std::fabs(std::sin(d.rotation * 3.14159265f / 180.0f));
    const float dx = std::max(std::fabs(left - cx), std::fabs(right - cx));
    const float dy = std::max(std::fabs(top - cy), std::fabs(bottom - cy));
    float hx = dx * c + dy * s, hy = dx * s + dy * c;
    if (reach > 0.0f) {
      // Within `reach` of the centre, which turns about the pivot: a circle around the pivot.
      const float mx = d.dest.x + 0.5f * d.dest.width, my = d.dest.y + 0.5f * d.dest.height;
      const float r =
          reach * std::max(std::fabs(d.dest.width), std::fabs(d.dest.height)) + std::hypot(cx - mx, cy - my);
      hx = std::min(hx, r);
      hy = std::min(hy, r);
    }
    left = cx - hx;
    right = cx + hx;
    top = cy - hy;
    bottom = cy + hy;
  }
  if (!(left < right) || !(top < bottom)) return {};  // empty, or not a number
  // A pixel more on each side: filtering and the rasteriser's rounding stay inside.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::max(left, -1e6f))) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(top, -1e6f))) - 1);
  const int x1 = std::min(width, static_cast<int>(std::ceil(std::min(right, 1e6f))) + 1);
  const int y1 = std::min(height, static_cast<int>(std::ceil(std::min(bottom, 1e6f))) + 1);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void RedrawRegions::Add(PixelRect r) {
  if (r.w <= 0 || r.h <= 0) return;
  // A place joins another where their box costs no more pixels than the two drawn apart (a bar
  // that slides, a box inside a box); two that only touch at a corner stay apart, since each
  // pass repaints its place from the background up and overlaps come out the same.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (!rects_[i].Overlaps(r)) continue;
      const PixelRect both = r.Union(rects_[i]);
      if (both.Area() > r.Area() + rects_[i].Area()) continue;
      r = both;
      rects_[i] = rects_.back();
      rects_.pop_back();
      merged = true;
      break;
    }
  }
  rects_.push_back(r);
  if (rects_.size() > kMaxRects) {
    PixelRect all;
    for (const PixelRect& p : rects_) all = all.Union(p);
    rects_.assign(1, all);
  }
}

bool RedrawRegions::Update(const DrawList& now, int width, int height) {
  nextKeys_.resize(now.size());
  nextBounds_.resize(now.size());
  for (size_t i = 0; i < now.size(); ++i) {
    nextKeys_[i] = now.Key(i);
    const SpriteData* art = now[i].sprite.get();
    nextBounds_[i] = BoundsOf(now[i].draw, width, height, art && !art->streaming ? art->reach : 0.0f);
  }
  const bool comparable = known_ && width == width_ && height == height_ && keys_.size() == now.size();
  rects_.clear();
  if (comparable)
    for (size_t i = 0; i < now.size(); ++i)
      if (keys_[i] != nextKeys_[i]) {
        Add(bounds_[i]);
        Add(nextBounds_[i]);
      }
  keys_.swap(nextKeys_);
  bounds_.swap(nextBounds_);
  width_ = width;
  height_ = height;
  known_ = true;
  if (!comparable) return false;
  long area = 0;
  for (const PixelRect& r : rects_) area += r.Area();
  return static_cast<float>(area) <= kMaxShare * static_cast<float>(width) * static_cast<float>(height);
}
