// Colliders join the physics world while enabled, and give their outline in world units.
#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace {
// The corners lie on the circle 22.5 degrees apart, so the edges cut inside it by about 2% of the
// radius at most.
constexpr int kCircleOutlinePoints = 16;
}

Collider2D::~Collider2D() {
  // The derived part is already destroyed here, so Unregister must not call WorldPolygon or look
  // up the concrete type when it comes from this line.
  if (body) PhysicsWorld::Unregister(this);
}

void Collider2D::OnEnable() { PhysicsWorld::Register(this); }
void Collider2D::OnDisable() { PhysicsWorld::Unregister(this); }
void Collider2D::OnDestroy() { PhysicsWorld::Unregister(this); }

std::vector<Vec2> CircleCollider2D::WorldPolygon() const {
  std::vector<Vec2> out;
  const Transform* t = transform();
  if (!t) return out;
  // The physics circle takes the larger scale axis, so the outline does too.
  Vec2 s = t->LossyScale();
  // Absolute values keep a mirrored object's radius positive: radius 0.5 at scale (2, -3) gives
  // 1.5.
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  Vec2 center = t->TransformPoint(offset);
  out.reserve(kCircleOutlinePoints);
  for (int i = 0; i < kCircleOutlinePoints; ++i) {
    float a = 2.0f * Mathf::Pi * static_cast<float>(i) / kCircleOutlinePoints;
    out.push_back(center + Vec2{std::cos(a) * r, std::sin(a) * r});
  }
  return out;
}

std::vector<Vec2> BoxCollider2D::WorldPolygon() const {
  const Transform* t = transform();
  if (!t) return {};
  // The corners start at the local lower left and run counter-clockwise; a scale mirrored on one
  // axis reverses that direction.
  Vec2 h = size * 0.5f;
  return {t->TransformPoint(offset + Vec2{-h.x, -h.y}), t->TransformPoint(offset + Vec2{h.x, -h.y}),
          t->TransformPoint(offset + Vec2{h.x, h.y}), t->TransformPoint(offset + Vec2{-h.x, h.y})};
}

std::vector<Vec2> PolygonCollider2D::WorldPolygon() const {
  std::vector<Vec2> out;
  const Transform* t = transform();
  if (!t) return out;
  out.reserve(points.size());
  // The points keep their stored order and number; the hull and the limit of 8 apply in
  // ColliderShape::Build.
  for (Vec2 p : points) out.push_back(t->TransformPoint(offset + p));
  return out;
}
