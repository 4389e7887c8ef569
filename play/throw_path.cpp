// The throw played ahead: the weapon's collider outlines moved and turned step by step against a
// fruit's round area.
#include "play/throw_path.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"
#include "play/mover.h"
#include "play/wepon_animation.h"

namespace {

constexpr float kStep = 1.0f / 240.0f;  // seconds: four samples a frame keep a spinning tip honest
constexpr float kLongestFlight = 1.5f;  // seconds; the field is crossed well within this
constexpr float kFar = std::numeric_limits<float>::max();

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = Dot(ab, ab);
  const float t = len2 > 0 ? Mathf::Clamp01(Dot(p - a, ab) / len2) : 0.0f;
  return (p - (a + ab * t)).Length();
}

// Signed distance from a point to a convex outline: negative inside.
float Distance(Vec2 p, const std::vector<Vec2>& outline) {
  if (outline.empty()) return kFar;
  float nearest = kFar;
  bool left = true, right = true;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    nearest = std::min(nearest, SegmentDistance(p, a, b));
    const float side = Cross(b - a, p - a);
    left = left && side >= 0;
    right = right && side <= 0;
  }
  return (left || right) && outline.size() >= 3 ? -nearest : nearest;
}

// A collider's round extent: the fruit areas are circles, but any outline is measured the same way.
void Disc(const Collider2D& area, Vec2& centre, float& radius) {
  const std::vector<Vec2> outline = area.WorldPolygon();
  float lox = kFar, hix = -kFar, loy = kFar, hiy = -kFar;
  for (Vec2 p : outline) {
    lox = std::min(lox, p.x);
    hix = std::max(hix, p.x);
    loy = std::min(loy, p.y);
    hiy = std::max(hiy, p.y);
  }
  centre = {(lox + hix) / 2, (loy + hiy) / 2};
  radius = std::max(hix - lox, hiy - loy) / 2;
}

}  // namespace

namespace ThrowPath {

float Gap(const GameObject& wepon, const GameObject& fruit, const Transform* tray,
          float trayDegreesPerFrame) {
  const auto* mover = wepon.GetComponent<Mover>();
  const auto* spin = wepon.GetComponent<WeponAnimation>();
  const auto* fruitArea = fruit.GetComponent<Collider2D>();
  if (!mover || !fruitArea || mover->moveSpeed <= 0) return kFar;
  const Vec2 from = wepon.transform()->Position();
  // The outlines relative to the weapon's centre, in the pose they have now.
  std::vector<std::vector<Vec2>> parts;
  float reach = 0;
  for (const Collider2D* area : wepon.GetComponents<Collider2D>()) {
    if (!area->enabled()) continue;
    std::vector<Vec2> outline = area->WorldPolygon();
    for (Vec2& p : outline) {
      p = p - from;
      reach = std::max(reach, p.Length());
    }
    parts.push_back(std::move(outline));
  }
  if (parts.empty()) return kFar;
  Vec2 at;
  float radius;
  Disc(*fruitArea, at, radius);
  const bool turns = tray && fruit.transform()->IsChildOf(tray);
  const Vec2 pivot = turns ? tray->Position() : Vec2{};
  const float spinSpeed = spin ? spin->spinSpeed : 0.0f;

  float best = kFar;
  std::vector<Vec2> moved;
  for (float t = 0; t <= kLongestFlight; t += kStep) {
    const Vec2 centre{from.x, from.y + mover->moveSpeed * t};
    const Vec2 fruitAt = turns ? pivot + Mathf::Rotate(at - pivot, trayDegreesPerFrame * 60.0f * t) : at;
    if (centre.y - reach > fruitAt.y + radius) break;  // climbed past it
    if ((fruitAt - centre).Length() > reach + radius + best) continue;
    for (const auto& outline : parts) {
      moved.clear();
      for (Vec2 p : outline) moved.push_back(centre + Mathf::Rotate(p, spinSpeed * t));
      best = std::min(best, Distance(fruitAt, moved) - radius);
    }
  }
  return best;
}

}  // namespace ThrowPath
