// The sweep of fast movers: Box2D tests sensors only where they stand at each step, so a collider
// that moved far since the last step is cast from its last pose to its new one. A pair that met
// on the way but touches neither before nor after reports enter then leave, in the order the
// mover met them.
#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_system.h"

namespace {

// To pass over an area unseen, a mover must travel at least its own width plus the area's (less
// a graze along an edge). Half of its width plus the narrowest area's leaves room for the graze.
constexpr float kSweepShare = 0.5f;
// A move longer than this in one step is a jump (a weapon put back in its ready pose), not a flight.
constexpr float kMaxSweepDistance = 3.0f;

// The turn between the two poses, the short way round (areas' angles are wrapped, bodies' are not).
float AngleStep(const EvalPoses& p) {
  float d = p.now.a - p.before.a;
  if (d > b2_pi)
    d -= 2.0f * b2_pi;
  else if (d < -b2_pi)
    d += 2.0f * b2_pi;
  return d >= -b2_pi && d <= b2_pi ? d : std::remainder(d, 2.0f * b2_pi);
}

b2Sweep SweepOf(const EvalPoses& p) {
  b2Sweep s;
  s.localCenter.SetZero();
  s.c = p.now.p;
  s.a = p.now.a;
  if (p.hasBefore) {
    s.c0 = p.before.p;
    s.a0 = p.now.a - AngleStep(p);
  } else {
    s.c0 = s.c;
    s.a0 = s.a;
  }
  s.alpha0 = 0.0f;
  return s;
}

bool Involves(const TriggerEvent& e, const ColliderRecord* a, const ColliderRecord* b) {
  return (e.a == a && e.b == b) || (e.a == b && e.b == a);
}

}  // namespace

bool PhysicsSystem::ReportFixture(b2Fixture* fixture) {
  if (const BodyRecord* b = querying_) {
    ++queried_;
    const b2Filter& f = fixture->GetFilterData();
    if (fixture->GetBody() == b->body ||
        !Meets(b->carriedLayers, b->carriedMasks, f.categoryBits, f.maskBits))
      return true;
  }
  candidates_.push_back(fixture);
  return true;
}

void PhysicsSystem::Sweep() {
  if (narrowestDirty_) {
    narrowest_ = 1e30f;
    for (ColliderRecord* r : colliders_)
      if (r->Built()) narrowest_ = std::min(narrowest_, r->minWidth);
    narrowestDirty_ = false;
  }
  for (ColliderRecord* r : colliders_)
    if (r->Built()) SweepOne(*r);
  if (swept_.size() > 1)
    std::stable_sort(swept_.begin(), swept_.end(),
                     [](const TriggerEvent& x, const TriggerEvent& y) { return x.t < y.t; });
}

bool PhysicsSystem::NearCarrier(const ColliderRecord& r, const EvalPoses& poses) const {
  const float pad = r.reach + b2_polygonRadius;  // a polygon's box takes in its skin
  b2AABB bound;
  bound.lowerBound = b2Min(poses.before.p, poses.now.p) - b2Vec2(pad, pad);
  bound.upperBound = b2Max(poses.before.p, poses.now.p) + b2Vec2(pad, pad);
  return std::any_of(carriers_.begin(), carriers_.end(), [&](const BodyRecord* carrier) {
    return carrier != r.owner && b2TestOverlap(bound, carrier->sweptBox);
  });
}

void PhysicsSystem::SweepOne(ColliderRecord& r) {
  const EvalPoses& poses = r.Poses();
  if (!poses.hasBefore || (poses.now.p == poses.before.p && poses.now.a == poses.before.a)) return;
  // Most colliders barely move: reject them before any square root.
  const float threshold = kSweepShare * (r.minWidth + narrowest_);
  const float turn = std::fabs(AngleStep(poses)) * r.reach;
  const b2Vec2 shift = poses.now.p - poses.before.p;
  const float room = threshold - turn;
  if (room > 0.0f && shift.LengthSquared() <= room * room) return;
  if (shift.LengthSquared() > kMaxSweepDistance * kMaxSweepDistance) return;

  // The body the collider's shape is in: its own, or its owner's (a carried trigger has none in Box2D).
  const b2Body* body = r.carried ? r.owner->body : r.fixture->GetBody();
  candidates_.clear();
  const bool movedByBox2D = r.owner && !r.owner->placed && !r.carried && body == r.owner->body;
  if (movedByBox2D) {
    // Box2D keeps a body's broad-phase box around its whole last move and holds a contact for
    // every fixture that box overlaps: those are the candidates, without a tree query.
    // A solid mover only has events with triggers: its contacts with other solids are skipped here.
    for (const b2ContactEdge* ce = r.fixture->GetBody()->GetContactList(); ce; ce = ce->next) {
      b2Fixture* fa = ce->contact->GetFixtureA();
      b2Fixture* fb = ce->contact->GetFixtureB();
      b2Fixture* other = fa == r.fixture ? fb : fb == r.fixture ? fa : nullptr;
      if (other && (r.key.trigger || other->IsSensor())) candidates_.push_back(other);
    }
    // With no candidate, only a carrier can be met: a box round both poses, as far out as the
    // shape reaches from its body, holds the whole move, without turning the shape.
    if (candidates_.empty() && !NearCarrier(r, poses)) return;
  }

  const b2Shape* shape = r.Shape();
  b2Sweep sweep = SweepOf(poses);
  const b2Transform from(poses.before.p, b2Rot(sweep.a0)), to(poses.now.p, b2Rot(poses.now.a));
  b2AABB a, b, box;
  shape->ComputeAABB(&a, from, 0);
  shape->ComputeAABB(&b, to, 0);
  box.Combine(a, b);
  if (!movedByBox2D) World().QueryAABB(this, box);

  auto consider = [&](ColliderRecord* other, const b2Shape* otherShape) {
    if (!r.key.trigger && !other->key.trigger) return;
    if (!Meets(r.filter, other->filter)) return;
    // Pairs that touch now, or touched at the last step, already have their events.
    if (Touching(&r, other)) return;
    if (std::any_of(ends_.begin(), ends_.end(),
                    [&](const TriggerEvent& e) { return Involves(e, &r, other); }))
      return;
    if (std::any_of(swept_.begin(), swept_.end(),
                    [&](const TriggerEvent& e) { return Involves(e, &r, other); }))
      return;
    b2TOIInput input;
    input.proxyA.Set(shape, 0);
    input.proxyB.Set(otherShape, 0);
    input.sweepA = sweep;
    input.sweepB = SweepOf(other->Poses());
    input.tMax = 1.0f;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);
    if (output.state == b2TOIOutput::e_touching || output.state == b2TOIOutput::e_overlapped)
      swept_.push_back({&r, other, true, output.t});
  };
  for (b2Fixture* f : candidates_) {
    if (!r.key.trigger && !f->IsSensor()) continue;
    ColliderRecord* other = RecordOf(f);
    if (other == &r || other->object == r.object || f->GetBody() == body) continue;
    consider(other, f->GetShape());
  }
  // Carried triggers of other bodies, whose boxes over their own last move meet this one's.
  for (BodyRecord* carrier : carriers_) {
    if (carrier == r.owner || !b2TestOverlap(box, carrier->sweptBox)) continue;
    for (ColliderRecord* other : carrier->colliders)
      if (other->carried && other->object != r.object && b2TestOverlap(box, other->swept))
        consider(other, other->shape.Get());
  }
}
