// Turns a collider's outline (offset, size, radius or points, scaled by its object) into a Box2D
// shape in the frame of the body that carries it, with the measures the sweep needs.
#pragma once
#include <box2d/box2d.h>

#include "platform/core/math.h"

class Collider2D;

enum class ColliderKind { Circle, Box, Polygon };

// Where a body's origin sits: world units and degrees counter-clockwise.
struct BodyFrame {
  Vec2 position{0, 0};
  float degrees = 0.0f;
};

// Storage for one built shape; Get() is the one that was written last.
struct ShapeStorage {
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = true;
  b2Shape* Get() { return isCircle ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&polygon); }
  const b2Shape* Get() const {
    return isCircle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&polygon);
  }
};

// What a shape was built from; a difference means the shape must be built again.
struct ShapeKey {
  Vec2 offset{0, 0};
  Vec2 size{0, 0};   // box size, or (radius, 0) for a circle, or (point count, 0) for a polygon
  Vec2 scale{1, 1};  // the object's world scale
  bool trigger = true;
  bool operator==(const ShapeKey&) const = default;
};

namespace ColliderShape {
// The kind of a concrete collider (asserts on an unknown subclass).
ColliderKind KindOf(const Collider2D& c);
// The current key of `c`, given its object's world scale.
ShapeKey KeyOf(const Collider2D& c, ColliderKind kind, Vec2 worldScale);

// Builds the shape of `c`. With `frame` null the body is the collider's own (origin at the
// object's position, turned with it) so only the scale is applied; otherwise the outline is taken
// to world space and expressed relative to `frame`. A degenerate outline (zero scale, points in a
// line) is replaced by a tiny box so Box2D never sees it; bad content is logged once per build.
void Build(const Collider2D& c, ColliderKind kind, Vec2 worldScale, const BodyFrame* frame,
           ShapeStorage& out);

// The smallest width of a built shape and the distance of its farthest point from the body
// origin, in world units: how far it may move in a step before it must be swept.
void Measure(const b2Shape& shape, float& minWidth, float& reach);

// Whether two shapes at these poses overlap, as Box2D tests a sensor pair (b2TestOverlap: the
// polygons' skin counts), through its manifold functions where a circle is involved: a few
// dozen instructions instead of a distance iteration.
bool Overlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb);
}  // namespace ColliderShape
