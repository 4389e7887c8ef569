// Collider outlines as Box2D shapes. Box2D asserts on polygons it cannot hull, so every outline is
// checked here first and a tiny box stands in for one that would fail.
#include "platform/physics/collider_shape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"

namespace {

constexpr float kMinHalfWidth = 0.005f;  // world units; smaller outlines become this small box

// Positive when o, a, b turn counter-clockwise, negative when clockwise, zero when in line: (0,0),
// (1,0), (1,1) gives 1.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (monotone chain) of at most b2_maxPolygonVertices points, welding the points Box2D
// would weld. Returns the hull size; fewer than 3, or no area, means Box2D would reject it.
int Hull(const b2Vec2* in, int n, b2Vec2* out) {
  b2Vec2 pts[b2_maxPolygonVertices];
  int m = 0;
  const float weld = 0.5f * b2_linearSlop;
  for (int i = 0; i < n && m < b2_maxPolygonVertices; ++i) {
    bool unique = true;
    // Of points closer together than the weld distance, the first is kept. Distances are compared
    // squared, which saves the root.
    for (int j = 0; j < m && unique; ++j) unique = b2DistanceSquared(in[i], pts[j]) >= weld * weld;
    if (unique) pts[m++] = in[i];
  }
  if (m < 3) return m;
  // The chain needs its points from left to right, with ties in x settled by y; both passes below
  // rely on this order.
  std::sort(pts, pts + m, [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int k = 0;
  // The lower edge, left to right. A point that does not make a left turn is dropped again, and
  // `<=` drops points in the middle of a straight edge as well.
  for (int i = 0; i < m; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The upper edge, right to left. It starts at m - 2 because the rightmost point is already on
  // the hull, and `lower` keeps this pass from removing points of the finished lower edge.
  for (int i = m - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
    hull[k++] = pts[i];
  }
  // The second pass ends on the starting point again, so the last entry is a repeat: a square
  // leaves k at 5 and has 4 corners.
  int count = k - 1;
  float area = 0.0f;
  // The cross products add up to twice the area, positive because the hull runs counter-clockwise;
  // the test below halves it.
  for (int i = 0; i < count; ++i) area += b2Cross(hull[i], hull[(i + 1) % count]);
  if (count < 3 || area * 0.5f <= 1e-5f) return 0;
  std::copy(hull, hull + count, out);
  return count;
}

// Maps a point in the collider object's local units to the body's frame.
struct Mapper {
  const Transform* t;
  Vec2 scale;
  const BodyFrame* frame;
  b2Vec2 operator()(Vec2 local) const {
    // The collider's own body already supplies position and rotation, so applying the transform
    // here would count them twice.
    if (!frame) return {local.x * scale.x, local.y * scale.y};
    // The world point is taken relative to the body, then turned back by the body's angle. With a
    // body at (10, 0) turned 90 degrees, world point (10, 2) becomes (2, 0).
    Vec2 rel = Mathf::Rotate(t->TransformPoint(local) - frame->position, -frame->degrees);
    return {rel.x, rel.y};
  }
};

void TinyBox(ShapeStorage& out, b2Vec2 center) {
  out.isCircle = false;
  out.polygon.SetAsBox(kMinHalfWidth, kMinHalfWidth, center, 0.0f);
}

void BuildPolygon(const b2Vec2* pts, int n, ShapeStorage& out, const Collider2D& c) {
  b2Vec2 hull[b2_maxPolygonVertices];
  int count = Hull(pts, n, hull);
  b2Vec2 mid{0, 0};
  for (int i = 0; i < n; ++i) mid += pts[i];
  if (n > 0) mid *= 1.0f / static_cast<float>(n);
  if (count < 3) {
    // A zero scale (a tray growing in from nothing) is normal; only a bad outline is news.
    const auto* poly = dynamic_cast<const PolygonCollider2D*>(&c);
    // The stored count is tested, not the hull's, so an outline flattened by its scale gets the
    // tiny box without a log line.
    if (poly && poly->points.size() < 3 && c.gameObject())
      Log::Error("PolygonCollider2D on '" + c.gameObject()->name + "' has " +
                 std::to_string(poly->points.size()) + " points; give it 3 to 8 points of a convex outline");
    TinyBox(out, mid);
    return;
  }
  out.isCircle = false;
  out.polygon.Set(hull, count);
}

}  // namespace

namespace ColliderShape {

// KeyOf and Build cast statically by this kind, so they must be given the result for the same
// collider. A class derived from one of the three counts as its base.
ColliderKind KindOf(const Collider2D& c) {
  if (dynamic_cast<const CircleCollider2D*>(&c)) return ColliderKind::Circle;
  if (dynamic_cast<const BoxCollider2D*>(&c)) return ColliderKind::Box;
  if (dynamic_cast<const PolygonCollider2D*>(&c)) return ColliderKind::Polygon;
  assert(false && "Collider2D subclass unknown to the physics layer");
  return ColliderKind::Box;
}

ShapeKey KeyOf(const Collider2D& c, ColliderKind kind, Vec2 worldScale) {
  ShapeKey key{.offset = c.offset, .scale = worldScale, .trigger = c.isTrigger};
  switch (kind) {
    case ColliderKind::Circle:
      key.size = {static_cast<const CircleCollider2D&>(c).radius, 0};
      break;
    case ColliderKind::Box:
      key.size = static_cast<const BoxCollider2D&>(c).size;
      break;
    case ColliderKind::Polygon:
      // Only the number of points enters the key; moving a point while the count stays the same
      // leaves the key equal.
      key.size = {static_cast<float>(static_cast<const PolygonCollider2D&>(c).points.size()), 0};
      break;
  }
  return key;
}

void Build(const Collider2D& c, ColliderKind kind, Vec2 worldScale, const BodyFrame* frame,
           ShapeStorage& out) {
  Mapper map{c.transform(), worldScale, frame};
  switch (kind) {
    case ColliderKind::Circle: {
      // A Box2D circle cannot be an ellipse, so the larger axis decides: radius 1 at scale (0.5,
      // -2) gives 2. CircleCollider2D::WorldPolygon uses the same rule and must stay in step.
      float r = static_cast<const CircleCollider2D&>(c).radius *
                std::max(std::fabs(worldScale.x), std::fabs(worldScale.y));
      b2Vec2 center = map(c.offset);
      if (!(r > kMinHalfWidth)) {  // also catches NaN
        TinyBox(out, center);
        return;
      }
      out.isCircle = true;
      out.circle.m_p = center;
      out.circle.m_radius = r;
      return;
    }
    case ColliderKind::Box: {
      Vec2 h = static_cast<const BoxCollider2D&>(c).size * 0.5f;
      // A mirrored scale makes these corners run clockwise, which does no harm: Hull sorts them
      // and returns them counter-clockwise.
      b2Vec2 pts[4] = {map(c.offset + Vec2{-h.x, -h.y}), map(c.offset + Vec2{h.x, -h.y}),
                       map(c.offset + Vec2{h.x, h.y}), map(c.offset + Vec2{-h.x, h.y})};
      BuildPolygon(pts, 4, out, c);
      return;
    }
    case ColliderKind::Polygon: {
      const auto& points = static_cast<const PolygonCollider2D&>(c).points;
      if (points.size() > b2_maxPolygonVertices && c.gameObject())
        Log::Error("PolygonCollider2D on '" + c.gameObject()->name + "' has " +
                   std::to_string(points.size()) + " points; only the first 8 are used");
      // `pts` has a fixed size, so the count is cut before the loop fills it: 10 points give n =
      // 8.
      int n = static_cast<int>(std::min<size_t>(points.size(), b2_maxPolygonVertices));
      b2Vec2 pts[b2_maxPolygonVertices];
      for (int i = 0; i < n; ++i) pts[i] = map(c.offset + points[i]);
      BuildPolygon(pts, n, out, c);
      return;
    }
  }
}

void Measure(const b2Shape& shape, float& minWidth, float& reach) {
  if (shape.GetType() == b2Shape::e_circle) {
    const auto& circle = static_cast<const b2CircleShape&>(shape);
    minWidth = 2.0f * circle.m_radius;
    // The farthest point lies on the line from the body's origin through the centre: centre (3, 4)
    // with radius 1 reaches 6.
    reach = circle.m_p.Length() + circle.m_radius;
    return;
  }
  const auto& poly = static_cast<const b2PolygonShape&>(shape);
  // The narrowest width of a convex polygon is across one of its edge normals.
  minWidth = 1e30f;
  reach = 0.0f;
  for (int i = 0; i < poly.m_count; ++i) {
    reach = std::max(reach, poly.m_vertices[i].Length());
    // All corners are projected onto this edge's normal, and the spread is the width in that
    // direction. A 2 x 1 box gives 2 and 1, so minWidth ends at 1.
    float lo = 1e30f, hi = -1e30f;
    for (int j = 0; j < poly.m_count; ++j) {
      float d = b2Dot(poly.m_normals[i], poly.m_vertices[j]);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    minWidth = std::min(minWidth, hi - lo);
  }
}

bool Overlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
  const bool circleA = a.GetType() == b2Shape::e_circle, circleB = b.GetType() == b2Shape::e_circle;
  b2Manifold m;
  m.pointCount = 0;
  if (circleA && circleB) {
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(&a), xa, static_cast<const b2CircleShape*>(&b),
                     xb);
  } else if (circleB) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&a), xa,
                              static_cast<const b2CircleShape*>(&b), xb);
  } else if (circleA) {
    // Box2D's function wants the polygon first, so the shapes and their transforms are swapped
    // together. Only the number of contact points is used, so the swap does not affect the answer.
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&b), xb,
                              static_cast<const b2CircleShape*>(&a), xa);
  } else {
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
  }
  return m.pointCount > 0;
}

}  // namespace ColliderShape
