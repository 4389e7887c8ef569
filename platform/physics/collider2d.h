// Trigger areas and solid shapes. Every pair of overlapping colliders on different objects, at
// least one of them a trigger, reports OnTriggerEnter2D/OnTriggerExit2D to the components of both
// objects, whatever their bodies (the layer hides Box2D's rule that a contact needs a dynamic
// body). Two colliders of one object never meet. Areas follow their object's world transform, a
// turning parent and its scale included, at every fixed step. Fast movers are swept, so nothing
// passes through an area unnoticed between two steps; a jump of more than 3 units in one step
// (an object put back somewhere) is not a flight and is not swept. Disabling, deactivating or
// destroying a collider reports no leave. Shapes carried by a body are built in the pose they have
// relative to it when they join it (again when their shape or world scale changes); colliders
// carried by one body move as one and never meet each other. Layers choose which colliders meet
// at all: a pair neither side reacts to then costs the step nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class Collider2D : public Component {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D& o)
      : Component(o), isTrigger(o.isTrigger), offset(o.offset), layer(o.layer), layerMask(o.layerMask) {}
  ~Collider2D() override;
  bool isTrigger = true;  // false: solid against other solid colliders of dynamic bodies
  Vec2 offset{0, 0};      // local units
  // Two colliders meet (trigger pairs, and solid contacts) only when each one's layer bit is in
  // the other's mask. Read when the collider joins the world: change them while it is disabled.
  uint16_t layer = 1;
  uint16_t layerMask = 0xFFFF;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The world outline (for the automation bot's aim and for tests).
  virtual std::vector<Vec2> WorldPolygon() const = 0;
  void* body = nullptr;  // the physics world's handle
};

class CircleCollider2D : public ComponentOf<CircleCollider2D, Collider2D> {
 public:
  float radius = 0.5f;  // local units (scaled by the world scale)
  std::vector<Vec2> WorldPolygon() const override;
};

class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
 public:
  Vec2 size{1, 1};  // local units
  std::vector<Vec2> WorldPolygon() const override;
};

class PolygonCollider2D : public ComponentOf<PolygonCollider2D, Collider2D> {
 public:
  std::vector<Vec2> points;  // local units, convex, at most 8
  std::vector<Vec2> WorldPolygon() const override;
};
