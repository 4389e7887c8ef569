// The sweep of fast movers: Box2D tests sensors only where they stand at each step, so a collider
// that moved further than a fraction of its own width since the last step is cast from its last
// pose to its new one. A pair that met on the way but touches neither before nor after reports
// enter then leave, in the order the mover met them.
#include <algorithm>
#include <cmath>

#include <box2d/b2_time_of_impact.h>

#include "platform/physics/physics_system.h"

namespace {

// A move shorter than this share of the mover's narrowest width cannot skip over anything wider.
constexpr float kSweepShare = 0.25f;
// A move longer than this in one step is a jump (a weapon put back in its ready pose), not a flight.
constexpr float kMaxSweepDistance = 3.0f;

float AngleStep(const EvalPoses& p) { return std::remainder(p.now.a - p.before.a, 2.0f * b2_pi); }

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
  candidates_.push_back(fixture);
  return true;
}

void PhysicsSystem::Sweep() {
  for (ColliderRecord* r : colliders_)
    if (r->fixture) SweepOne(*r);
  if (swept_.size() > 1)
    std::stable_sort(swept_.begin(), swept_.end(), [](const TriggerEvent& x, const TriggerEvent& y) { return x.t < y.t; });
}

void PhysicsSystem::SweepOne(ColliderRecord& r) {
  const EvalPoses& poses = r.Poses();
  if (!poses.hasBefore) return;
  float distance = (poses.now.p - poses.before.p).Length();
  if (distance > kMaxSweepDistance) return;
  float motion = distance + std::fabs(AngleStep(poses)) * r.reach;
  if (motion <= kSweepShare * r.minWidth) return;

  b2Shape* shape = r.fixture->GetShape();
  b2Sweep sweep = SweepOf(poses);
  b2Transform from(poses.before.p, b2Rot(sweep.a0)), to(poses.now.p, b2Rot(poses.now.a));
  b2AABB a, b, box;
  shape->ComputeAABB(&a, from, 0);
  shape->ComputeAABB(&b, to, 0);
  box.Combine(a, b);
  candidates_.clear();
  World().QueryAABB(this, box);

  b2Body* body = r.fixture->GetBody();
  for (b2Fixture* f : candidates_) {
    ColliderRecord* other = RecordOf(f);
    if (other == &r || other->object == r.object || f->GetBody() == body) continue;
    if (!f->IsSensor() && !r.fixture->IsSensor()) continue;
    // Pairs that touch now, or touched at the last step, already have their events from Box2D.
    if (Touching(&r, other)) continue;
    if (std::any_of(ends_.begin(), ends_.end(), [&](const TriggerEvent& e) { return Involves(e, &r, other); })) continue;
    if (std::any_of(swept_.begin(), swept_.end(), [&](const TriggerEvent& e) { return Involves(e, &r, other); })) continue;
    b2TOIInput input;
    input.proxyA.Set(shape, 0);
    input.proxyB.Set(f->GetShape(), 0);
    input.sweepA = sweep;
    input.sweepB = SweepOf(other->Poses());
    input.tMax = 1.0f;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);
    if (output.state == b2TOIOutput::e_touching || output.state == b2TOIOutput::e_overlapped)
      swept_.push_back({&r, other, true, output.t});
  }
}
