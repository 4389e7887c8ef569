// Rigidbody2D requests go straight to the Box2D body once it exists and has the kind asked for;
// before that (the same frame it was enabled, or retyped) they wait in its record for the step.
#include "platform/physics/rigidbody2d.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"

namespace {
// The record for a request. A body whose object is being switched on may be asked before its own
// OnEnable has run (a parent's OnEnable throwing its pieces): it joins the world now.
BodyRecord* RecordFor(Rigidbody2D& rb) {
  BodyRecord* r = PhysicsSystem::RecordOf(&rb);
  if (!r && rb.gameObject() && rb.isActiveAndEnabled()) {
    PhysicsWorld::Register(&rb);
    r = PhysicsSystem::RecordOf(&rb);
  }
  return r;
}

// The body that can take a request now, or null when the request must wait.
b2Body* Ready(const BodyRecord* r, const Rigidbody2D& rb) {
  return r && r->body && r->type == rb.bodyType ? r->body : nullptr;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (body.ptr) PhysicsWorld::Unregister(this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Register(this); }
void Rigidbody2D::OnDisable() { PhysicsWorld::Unregister(this); }
void Rigidbody2D::OnDestroy() { PhysicsWorld::Unregister(this); }

Vec2 Rigidbody2D::velocity() const {
  const BodyRecord* r = PhysicsSystem::RecordOf(this);
  if (!r) return {};
  if (r->setVelocity) return {r->velocity.x, r->velocity.y};
  if (!r->body) return {};
  b2Vec2 v = r->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  BodyRecord* r = RecordFor(*this);
  if (!r) return;
  if (b2Body* b = Ready(r, *this); b && !r->hasRequests) {
    b->SetLinearVelocity(b2Vec2(v.x, v.y));
    return;
  }
  r->velocity.Set(v.x, v.y);
  r->setVelocity = r->hasRequests = true;
}

float Rigidbody2D::angularVelocity() const {
  const BodyRecord* r = PhysicsSystem::RecordOf(this);
  if (!r) return 0.0f;
  if (r->setAngularVelocity) return r->angularVelocity * Mathf::Rad2Deg;
  return r->body ? r->body->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  BodyRecord* r = RecordFor(*this);
  if (!r) return;
  float w = degreesPerSecond * Mathf::Deg2Rad;
  if (b2Body* b = Ready(r, *this); b && !r->hasRequests) {
    b->SetAngularVelocity(w);
    return;
  }
  r->angularVelocity = w;
  r->setAngularVelocity = r->hasRequests = true;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  BodyRecord* r = RecordFor(*this);
  if (!r) return;
  b2Vec2 f(force.x, force.y);
  if (b2Body* b = Ready(r, *this); b && !r->hasRequests) {
    if (mode == ForceMode2D::Force)
      b->ApplyForceToCenter(f, true);
    else
      b->ApplyLinearImpulseToCenter(f, true);
    return;
  }
  (mode == ForceMode2D::Force ? r->force : r->impulse) += f;
  r->hasRequests = true;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  BodyRecord* r = RecordFor(*this);
  if (!r) return;
  if (b2Body* b = Ready(r, *this); b && !r->hasRequests) {
    if (mode == ForceMode2D::Force)
      b->ApplyTorque(torque, true);
    else
      b->ApplyAngularImpulse(torque, true);
    return;
  }
  (mode == ForceMode2D::Force ? r->torque : r->angularImpulse) += torque;
  r->hasRequests = true;
}
