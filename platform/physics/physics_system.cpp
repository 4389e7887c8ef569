// One physics step: settings and new records are applied, areas follow their transforms, Box2D
// steps, bodies are written back, fast movers are swept, then enter/leave events are delivered.
//
// How Box2D's rules are hidden:
// - A contact needs a dynamic body, so a trigger with no Rigidbody2D above it gets a body of its
//   own that is dynamic, weightless and placed by SetTransform when it moves (it sleeps while it
//   stands still: its pairs with things that move are still tested). The triggers of a kinematic
//   or static Rigidbody2D are not in Box2D at all: they keep their shapes in the body's frame and
//   are tested here, before the step, against the fixtures near them (TestCarried), so a turning
//   tray puts nothing back in the broad phase. Solid colliders without a dynamic body get a
//   kinematic one, so triggers never push and solids only stop dynamic bodies.
// - Sensors are not swept, so movers that travel far in a step are swept here (time of impact
//   between the last two poses) and a pair that met and parted inside the step reports both.
// - Fixtures are destroyed with Box2D's contact ends silenced: like the engine this game was
//   designed for, disabling or destroying a collider reports no leave, to either side.
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/run_local.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType ToBox2D(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  return b2_dynamicBody;
}

float ToRadians(float degrees) { return Mathf::WrapAngle(degrees) * Mathf::Deg2Rad; }

template <class T>
void EraseSwap(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}

bool Near(Vec2 a, Vec2 b) {
  float tol = 1e-4f * std::max(1.0f, std::max(std::fabs(a.x), std::fabs(a.y)));
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

}  // namespace

PhysicsSystem& PhysicsSystem::Get() {
  // Never destroyed: colliders destroyed during static teardown still find it.
  static PhysicsSystem* system = new PhysicsSystem();
  return *system;
}

PhysicsSystem::~PhysicsSystem() { Clear(); }

b2World& PhysicsSystem::World() {
  if (!world_) {
    world_ = new b2World(b2Vec2(PhysicsWorld::gravity->x, PhysicsWorld::gravity->y));
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
    world_->SetAllowSleeping(true);
  }
  return *world_;
}

// ---- registration ----

void PhysicsSystem::Register(Collider2D* c) {
  assert(c && c->gameObject() && "Collider2D registered before it is attached to an object");
  if (c->body) return;
  auto* r = new ColliderRecord();
  r->collider = c;
  r->object = c->gameObject();
  r->kind = ColliderShape::KindOf(*c);
  r->serial = nextSerial_++;
  r->index = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(r);
  r->pending = true;
  pendingColliders_.push_back(r);
  c->body = r;
}

void PhysicsSystem::Unregister(Collider2D* c) {
  auto* r = static_cast<ColliderRecord*>(c->body);
  if (!r) return;
  assert(!(world_ && world_->IsLocked()) && "a collider was removed inside the Box2D step");
  Forget(*r);
  Detach(*r, false);
  if (r->pending) EraseSwap(pendingColliders_, r);
  colliders_[r->index] = colliders_.back();
  colliders_[r->index]->index = r->index;
  colliders_.pop_back();
  c->body = nullptr;
  delete r;
}

void PhysicsSystem::Register(Rigidbody2D* b) {
  assert(b && b->gameObject() && "Rigidbody2D registered before it is attached to an object");
  if (b->body.ptr) return;
  auto* r = new BodyRecord();
  r->rb = b;
  r->object = b->gameObject();
  r->index = static_cast<uint32_t>(bodies_.size());
  bodies_.push_back(r);
  r->pending = true;
  pendingBodies_.push_back(r);
  b->body.ptr = r;
}

void PhysicsSystem::Unregister(Rigidbody2D* b) {
  BodyRecord* r = RecordOf(b);
  if (!r) return;
  assert(!(world_ && world_->IsLocked()) && "a body was removed inside the Box2D step");
  // Its colliders stay enabled: they become areas of their own at the next step.
  while (!r->colliders.empty()) Reattach(*r->colliders.back());
  if (r->body) DestroyQuietly(r->body);
  if (r->pending) EraseSwap(pendingBodies_, r);
  bodies_[r->index] = bodies_.back();
  bodies_[r->index]->index = r->index;
  bodies_.pop_back();
  b->body.ptr = nullptr;
  delete r;
}

void PhysicsSystem::Clear() {
  assert(!stepping_ && !dispatching_ && "PhysicsWorld::Clear called from a trigger callback");
  for (ColliderRecord* r : colliders_) {
    r->collider->body = nullptr;
    delete r;
  }
  for (BodyRecord* r : bodies_) {
    r->rb->body.ptr = nullptr;
    delete r;
  }
  colliders_.clear();
  bodies_.clear();
  narrowest_ = 1e30f;
  narrowestDirty_ = false;
  pendingColliders_.clear();
  pendingBodies_.clear();
  carriers_.clear();
  ends_.clear();
  swept_.clear();
  begins_.clear();
  quiet_ = true;
  delete world_;
  quiet_ = false;
  world_ = nullptr;
}

// Removes the record from every pair and from the events not yet delivered, without a word.
void PhysicsSystem::Forget(ColliderRecord& r) {
  for (ColliderRecord* other : r.touching) EraseSwap(other->touching, &r);
  r.touching.clear();
  for (auto* list : {&ends_, &swept_, &begins_})
    for (TriggerEvent& e : *list) {
      if (e.a == &r) e.a = nullptr;
      if (e.b == &r) e.b = nullptr;
    }
}

void PhysicsSystem::DestroyQuietly(b2Body* body) {
  quiet_ = true;
  World().DestroyBody(body);
  quiet_ = false;
}

// ---- building ----

BodyRecord* PhysicsSystem::FindOwner(const Collider2D& c) const {
  for (GameObject* o = c.gameObject(); o;) {
    if (auto* rb = o->GetComponent<Rigidbody2D>())
      if (BodyRecord* r = RecordOf(rb); r && r->body) return r;
    Transform* parent = o->transform()->Parent();
    o = parent ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

void PhysicsSystem::CreateBody(BodyRecord& r) {
  Rigidbody2D& rb = *r.rb;
  Transform* t = r.object->transform();
  Vec2 p = t->Position();
  float deg = t->Rotation();
  b2BodyDef def;
  def.type = ToBox2D(rb.bodyType);
  def.position.Set(p.x, p.y);
  def.angle = ToRadians(deg);
  def.gravityScale = rb.gravityScale;
  def.linearDamping = rb.drag;
  def.angularDamping = rb.angularDrag;
  def.fixedRotation = rb.freezeRotation;
  if (r.setVelocity) def.linearVelocity = r.velocity;
  if (r.setAngularVelocity) def.angularVelocity = r.angularVelocity;
  r.body = World().CreateBody(&def);
  r.type = rb.bodyType;
  r.gravityScale = rb.gravityScale;
  r.drag = rb.drag;
  r.angularDrag = rb.angularDrag;
  r.freezeRotation = rb.freezeRotation;
  r.writtenPos = p;
  r.writtenRot = deg;
  r.angleBase = deg - def.angle * Mathf::Rad2Deg;
  r.poses = EvalPoses{.now = {def.position, def.angle}, .before = {}};
  r.massDirty = true;
  r.pending = false;
}

void PhysicsSystem::ApplyForces(BodyRecord& r) {
  if (!r.hasRequests || r.type != r.rb->bodyType) return;
  b2Body* b = r.body;
  if (r.setVelocity) b->SetLinearVelocity(r.velocity);
  if (r.setAngularVelocity) b->SetAngularVelocity(r.angularVelocity);
  if (r.impulse.x != 0 || r.impulse.y != 0) b->ApplyLinearImpulseToCenter(r.impulse, true);
  if (r.force.x != 0 || r.force.y != 0) b->ApplyForceToCenter(r.force, true);
  if (r.angularImpulse != 0) b->ApplyAngularImpulse(r.angularImpulse, true);
  if (r.torque != 0) b->ApplyTorque(r.torque, true);
  r.force = r.impulse = b2Vec2(0, 0);
  r.torque = r.angularImpulse = 0;
  r.setVelocity = r.setAngularVelocity = r.hasRequests = false;
}

void PhysicsSystem::ApplyMass(BodyRecord& r) {
  r.massDirty = false;
  b2Body* b = r.body;
  if (b->GetType() != b2_dynamicBody) return;
  float mass = r.rb->mass;
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error("Rigidbody2D on '" + r.object->name + "' has mass " + std::to_string(mass) +
               "; using 1 (give it a positive mass)");
    mass = 1.0f;
  }
  r.mass = r.rb->mass;
  b->ResetMassData();
  b2MassData data;
  b->GetMassData(&data);
  bool shaped = b->GetFixtureList() != nullptr && data.mass > 0.0f;
  // Box2D derives inertia from the shapes at density 1; scale it to the mass asked for.
  data.I = shaped ? data.I * (mass / data.mass) : mass * 0.05f;
  if (!shaped) data.center.SetZero();
  data.mass = mass;
  b->SetMassData(&data);
}

void PhysicsSystem::Attach(ColliderRecord& r) {
  Collider2D& c = *r.collider;
  Transform* t = r.object->transform();
  BodyRecord* owner = FindOwner(c);
  Vec2 scale = t->LossyScale();
  ShapeStorage shape;
  b2FixtureDef fd;
  fd.isSensor = c.isTrigger;
  fd.filter.categoryBits = c.layer;
  fd.filter.maskBits = c.layerMask;
  r.filter = fd.filter;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&r);
  if (owner) {
    if (owner->turnInBase) Realign(*owner);
    // Relative to the owner's transform: this step places the body there if code moved it.
    Transform* ot = owner->object->transform();
    BodyFrame frame{ot->Position(), ot->Rotation()};
    ColliderShape::Build(c, r.kind, scale, &frame, shape);
    // A dynamic body carries its triggers as fixtures; the others' are tested by TestCarried.
    if (c.isTrigger && owner->type != RigidbodyType2D::Dynamic) {
      r.shape = shape;
      r.carried = true;
      if (owner->carried++ == 0) carriers_.push_back(owner);
    } else {
      fd.shape = shape.Get();
      fd.density = 1.0f;
      r.fixture = owner->body->CreateFixture(&fd);
      owner->massDirty = true;
    }
    r.owner = owner;
    owner->colliders.push_back(&r);
  } else {
    Vec2 p = t->Position();
    b2BodyDef bd;
    bd.type = c.isTrigger ? b2_dynamicBody : b2_kinematicBody;
    bd.position.Set(p.x, p.y);
    bd.angle = ToRadians(t->Rotation());
    bd.gravityScale = 0.0f;
    bd.fixedRotation = true;
    r.ownBody = World().CreateBody(&bd);
    ColliderShape::Build(c, r.kind, scale, nullptr, shape);
    fd.shape = shape.Get();
    fd.density = 0.0f;
    r.fixture = r.ownBody->CreateFixture(&fd);
    r.poses = EvalPoses{.now = {bd.position, bd.angle}, .before = {}};
  }
  r.key = ColliderShape::KeyOf(c, r.kind, scale);
  ColliderShape::Measure(*r.Shape(), r.minWidth, r.reach);
  narrowest_ = std::min(narrowest_, r.minWidth);
  r.pending = false;
}

void PhysicsSystem::Detach(ColliderRecord& r, bool keepTouching) {
  const bool built = r.Built();
  if (built) {
    quiet_ = true;
    if (r.owner) {
      if (r.carried) {
        if (--r.owner->carried == 0) EraseSwap(carriers_, r.owner);
      } else {
        r.owner->body->DestroyFixture(r.fixture);
        r.owner->massDirty = true;
      }
      EraseSwap(r.owner->colliders, &r);
    } else {
      World().DestroyBody(r.ownBody);
    }
    quiet_ = false;
  }
  if (built && r.minWidth <= narrowest_) narrowestDirty_ = true;
  r.fixture = nullptr;
  r.carried = false;
  r.ownBody = nullptr;
  r.owner = nullptr;
  r.poses = EvalPoses{};
  // The pairs stay known so the rebuilt fixture does not enter them again; the step after the
  // rebuild reports a leave for each pair Box2D no longer sees.
  r.verify = keepTouching && !r.touching.empty();
}

// Rebuilds the fixture at the next step, silently (a body appeared, vanished or changed kind).
void PhysicsSystem::Reattach(ColliderRecord& r) {
  Detach(r, true);
  if (!r.pending) {
    r.pending = true;
    pendingColliders_.push_back(&r);
  }
}

void PhysicsSystem::ApplyPending() {
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    BodyRecord& r = *pendingBodies_[i];
    CreateBody(r);
    // Colliders already standing as areas under the new body move onto it.
    for (Collider2D* c : r.object->GetComponentsInChildren<Collider2D>())
      if (auto* cr = static_cast<ColliderRecord*>(c->body); cr && !cr->pending) Reattach(*cr);
  }
  pendingBodies_.clear();
  for (size_t i = 0; i < pendingColliders_.size(); ++i) Attach(*pendingColliders_[i]);
  pendingColliders_.clear();
}

// ---- per step ----

// Field changes made by game code since the last step (a kinematic body made dynamic, ...).
void PhysicsSystem::ApplySettings(BodyRecord& r) {
  Rigidbody2D& rb = *r.rb;
  b2Body* b = r.body;
  if (rb.bodyType != r.type) {
    for (Collider2D* c : r.object->GetComponentsInChildren<Collider2D>())
      if (auto* cr = static_cast<ColliderRecord*>(c->body); cr && !cr->pending) Reattach(*cr);
    quiet_ = true;
    b->SetType(ToBox2D(rb.bodyType));
    quiet_ = false;
    r.type = rb.bodyType;
    r.massDirty = true;
  }
  if (rb.gravityScale != r.gravityScale) b->SetGravityScale(r.gravityScale = rb.gravityScale);
  if (rb.drag != r.drag) b->SetLinearDamping(r.drag = rb.drag);
  if (rb.angularDrag != r.angularDrag) b->SetAngularDamping(r.angularDrag = rb.angularDrag);
  if (rb.freezeRotation != r.freezeRotation) {
    b->SetFixedRotation(r.freezeRotation = rb.freezeRotation);
    r.massDirty = true;
  }
  if (rb.mass != r.mass) r.massDirty = true;
}

void PhysicsSystem::SyncBody(BodyRecord& r) {
  if (r.massDirty) ApplyMass(r);
  ApplyForces(r);
  b2Body* b = r.body;
  Transform* t = r.object->transform();
  r.placed = false;
  // The world pose is worked out only as far as something up the chain changed since it was last
  // read or written (a half turned by code keeps its place).
  const bool changed = t->ChangedSince(r.seen);
  const Vec2 p = changed && t->PositionChangedSince(r.seen) ? t->Position() : r.writtenPos;
  const float deg = changed ? t->Rotation() : r.writtenRot;
  r.seen = Transform::Stamp();
  if (changed && (!Near(p, r.writtenPos) || std::fabs(deg - r.writtenRot) > 1e-3f)) {
    r.placed = true;
    // Game code placed the object: the body follows it. One that is not dynamic and carries
    // nothing in Box2D (a tray whose fruit are carried triggers) may sleep: Box2D has nothing to do.
    if (Near(p, r.writtenPos) && TurnFree(r)) {
      // Only turned (a flung half spun by code): its shapes look the same at any angle, so
      // SetTransform, which would put its moving shapes back in the broad phase, is not needed.
      r.angleBase += deg - r.writtenRot;
      r.turnInBase = true;
    } else {
      b->SetTransform(b2Vec2(p.x, p.y), ToRadians(deg));
      r.angleBase = deg - b->GetAngle() * Mathf::Rad2Deg;
      r.turnInBase = false;
    }
    if (r.type == RigidbodyType2D::Dynamic || b->GetFixtureList()) b->SetAwake(true);
    r.writtenPos = p;
    r.writtenRot = deg;
  }
  r.poses.before = r.poses.now;
  r.poses.now = {b->GetPosition(), b->GetAngle()};
  r.poses.hasBefore = true;
}

// Whether the body's angle changes nothing Box2D sees: it carries only circles about its origin,
// and no carried triggers (they are placed from its angle).
bool PhysicsSystem::TurnFree(const BodyRecord& r) {
  if (r.carried) return false;
  constexpr float kCentred = 1e-6f;
  for (const b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_circle) return false;
    const b2Vec2& c = static_cast<const b2CircleShape*>(f->GetShape())->m_p;
    if (std::fabs(c.x) > kCentred || std::fabs(c.y) > kCentred) return false;
  }
  return true;
}

// Gives Box2D the angle the transform has (turns kept in angleBase), before a shape that may
// depend on it is built onto the body.
void PhysicsSystem::Realign(BodyRecord& r) {
  b2Body* b = r.body;
  const float before = b->GetAngle();
  const float deg = r.angleBase + before * Mathf::Rad2Deg;
  b->SetTransform(b->GetPosition(), ToRadians(deg));
  r.angleBase = deg - b->GetAngle() * Mathf::Rad2Deg;
  // The last pose in the new frame, so the sweep sees no turn that did not happen.
  r.poses.now.a += b->GetAngle() - before;
  r.turnInBase = false;
}

void PhysicsSystem::SyncArea(ColliderRecord& r) {
  Transform* t = r.object->transform();
  Vec2 p = t->Position();
  float deg = t->Rotation();
  Vec2 scale = t->LossyScale();
  ShapeKey key = ColliderShape::KeyOf(*r.collider, r.kind, scale);
  bool reshaped = !(key == r.key);
  if (reshaped) {
    ShapeStorage shape;
    ColliderShape::Build(*r.collider, r.kind, scale, nullptr, shape);
    b2Shape* current = r.fixture->GetShape();
    bool sameForm =
        key.trigger == r.key.trigger && shape.Get()->GetType() == current->GetType() &&
        (shape.isCircle || shape.polygon.m_count == static_cast<b2PolygonShape*>(current)->m_count);
    if (!sameForm) {
      Detach(r, true);
      Attach(r);
      return;
    }
    // Same kind and vertex count: Box2D allows editing the shape in place, which keeps its contacts.
    if (shape.isCircle)
      *static_cast<b2CircleShape*>(current) = shape.circle;
    else
      *static_cast<b2PolygonShape*>(current) = shape.polygon;
    r.key = key;
    float before = r.minWidth;
    ColliderShape::Measure(*current, r.minWidth, r.reach);
    if (r.minWidth < narrowest_)
      narrowest_ = r.minWidth;
    else if (before <= narrowest_)
      narrowestDirty_ = true;
  }
  Pose now{b2Vec2(p.x, p.y), ToRadians(deg)};
  r.poses.before = r.poses.now;
  r.poses.hasBefore = true;
  bool moved = now.p != r.poses.before.p || now.a != r.poses.before.a;
  r.poses.now = now;
  if (moved || reshaped) {
    r.ownBody->SetTransform(now.p, now.a);
    r.ownBody->SetAwake(true);  // a sleeping area's pairs with sleeping bodies are not tested
  }
}

void PhysicsSystem::WriteBack(BodyRecord& r) {
  b2Body* b = r.body;
  if (r.type == RigidbodyType2D::Static || !b->IsAwake()) return;
  b2Vec2 p = b->GetPosition();
  // Placed this step and not moved by it (a kinematic tray turned by code): the transform holds.
  if (r.placed && p == r.poses.now.p && b->GetAngle() == r.poses.now.a) return;
  Vec2 pos{p.x, p.y};
  float deg = r.angleBase + b->GetAngle() * Mathf::Rad2Deg;
  Transform* t = r.object->transform();
  if (!(pos == r.writtenPos)) PlaceAt(r, *t, pos);
  if (deg != r.writtenRot) t->SetRotation(deg);
  r.writtenPos = pos;
  r.writtenRot = deg;
  r.seen = Transform::Stamp();
}

namespace {
// What Transform::InverseTransformPoint does, as one map: the chain applied from the root down.
BodyRecord::ToParent WorldToLocal(const Transform& t) {
  BodyRecord::ToParent m = t.Parent() ? WorldToLocal(*t.Parent()) : BodyRecord::ToParent{};
  const Vec2 s = t.LocalScale();
  auto level = [&](Vec2 v) {
    v = Mathf::Rotate(v, -t.LocalRotation());
    return Vec2{s.x == 0.0f ? 0.0f : v.x / s.x, s.y == 0.0f ? 0.0f : v.y / s.y};
  };
  m.x = level(m.x);
  m.y = level(m.y);
  m.o = level(m.o - t.LocalPosition());
  return m;
}
}  // namespace

// Transform::SetPosition, with the parent's chain worked out once while it stands still.
void PhysicsSystem::PlaceAt(BodyRecord& r, Transform& t, Vec2 world) {
  const Transform* parent = t.Parent();
  if (!parent) {
    t.SetPosition(world);
    return;
  }
  if (parent != r.toParentOf || parent->ChangedSince(r.toParentSeen)) {
    r.toParent = WorldToLocal(*parent);
    r.toParentOf = parent;
    r.toParentSeen = Transform::Stamp();
  }
  t.SetLocalPosition(r.toParent.Apply(world));
}

void PhysicsSystem::Step(float dt) {
  assert(!stepping_ && !dispatching_ && "PhysicsWorld::Step called from a trigger callback");
  if (!(dt > 0.0f)) return;
  stepping_ = true;
  b2World& world = World();
  world.SetGravity(b2Vec2(PhysicsWorld::gravity->x, PhysicsWorld::gravity->y));
  for (BodyRecord* r : bodies_)
    if (r->body) ApplySettings(*r);
  ApplyPending();
  for (BodyRecord* r : bodies_) SyncBody(*r);
  for (ColliderRecord* r : colliders_) {
    if (!r->owner) {
      SyncArea(*r);
    } else if (ShapeKey key =
                   ColliderShape::KeyOf(*r->collider, r->kind, r->object->transform()->LossyScale());
               !(key == r->key)) {
      // Reshaped or rescaled (a tray growing in with its fruit): built again on its body.
      Detach(*r, true);
      Attach(*r);
    }
  }
  TestCarried();
  world.Step(dt, kVelocityIterations, kPositionIterations);
  for (BodyRecord* r : bodies_) WriteBack(*r);
  Sweep();
  for (ColliderRecord* r : colliders_)
    if (r->verify) VerifyTouching(*r);
  stepping_ = false;
  Dispatch();
}

// ---- pairs ----

void PhysicsSystem::Touch(ColliderRecord* a, ColliderRecord* b) {
  a->touching.push_back(b);
  b->touching.push_back(a);
}

bool PhysicsSystem::Untouch(ColliderRecord* a, ColliderRecord* b) {
  auto it = std::find(a->touching.begin(), a->touching.end(), b);
  if (it == a->touching.end()) return false;
  *it = a->touching.back();
  a->touching.pop_back();
  EraseSwap(b->touching, a);
  return true;
}

bool PhysicsSystem::Touching(const ColliderRecord* a, const ColliderRecord* b) {
  const auto& list = a->touching.size() <= b->touching.size() ? a->touching : b->touching;
  const ColliderRecord* other = &list == &a->touching ? b : a;
  return std::find(list.begin(), list.end(), other) != list.end();
}

bool PhysicsSystem::Meets(const b2Filter& a, const b2Filter& b) {
  return Meets(a.categoryBits, a.maskBits, b.categoryBits, b.maskBits);
}

bool PhysicsSystem::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return Meets(a->GetFilterData(), b->GetFilterData()) && RecordOf(a)->object != RecordOf(b)->object;
}

// ---- carried triggers ----

namespace {
bool Inside(const b2AABB& inner, const b2AABB& outer) {
  return inner.lowerBound.x >= outer.lowerBound.x && inner.lowerBound.y >= outer.lowerBound.y &&
         inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}
}  // namespace

// Whether a carried trigger's shape is a rectangle standing upright at this step (its box, less
// the polygon's skin, has the polygon's area), and sets `core` to that rectangle.
bool PhysicsSystem::FillsBox(ColliderRecord& c) {
  if (c.shape.isCircle || c.shape.polygon.m_count != 4) return false;
  const b2PolygonShape& p = c.shape.polygon;
  float twiceArea = 0.0f;
  for (int i = 0; i < 4; ++i) twiceArea += b2Cross(p.m_vertices[i], p.m_vertices[(i + 1) % 4]);
  const b2Vec2 skin(p.m_radius, p.m_radius);
  c.core.lowerBound = c.box.lowerBound + skin;
  c.core.upperBound = c.box.upperBound - skin;
  const b2Vec2 d = c.core.upperBound - c.core.lowerBound;
  const float boxArea = d.x * d.y;
  return boxArea > 0.0f && std::fabs(0.5f * std::fabs(twiceArea) - boxArea) <= 1e-4f * boxArea;
}

// Each carried trigger against the fixtures whose broad-phase boxes overlap its body's triggers,
// and against the carried triggers of other bodies, where Box2D would test them: at the poses
// the step starts from. Enters and leaves join the step's events like Box2D's own.
void PhysicsSystem::TestCarried() {
  if (carriers_.empty()) return;
  for (BodyRecord* b : carriers_) {
    // The pose SyncBody gave the body (poses.now), turned already.
    const b2Transform& xf = b->body->GetTransform();
    bool first = true;
    for (ColliderRecord* c : b->colliders) {
      if (!c->carried) continue;
      const b2AABB before = c->box;
      c->shape.Get()->ComputeAABB(&c->box, xf, 0);
      c->fillsBox = FillsBox(*c);
      // Where it stood at the last step (as it was then, if it was built again since), unless it
      // is new.
      if (before.lowerBound.x <= before.upperBound.x)
        c->swept.Combine(before, c->box);
      else
        c->swept = c->box;
      if (first) {
        b->carriedBox = c->box;
        b->sweptBox = c->swept;
        b->carriedLayers = c->filter.categoryBits;
        b->carriedMasks = c->filter.maskBits;
      } else {
        b->carriedBox.Combine(c->box);
        b->sweptBox.Combine(c->swept);
        b->carriedLayers |= c->filter.categoryBits;
        b->carriedMasks |= c->filter.maskBits;
      }
      first = false;
    }
  }
  for (BodyRecord* b : carriers_) {
    // Only fixtures and carriers that one of its triggers may meet (ReportFixture filters the query).
    candidates_.clear();
    querying_ = b;
    queried_ = 0;
    if (b->scans) {
      // Its box held most of the world's shapes at the last step (the play field's boundary):
      // looking at each is cheaper than walking the whole tree for them.
      for (ColliderRecord* r : colliders_)
        if (r->fixture && b2TestOverlap(r->fixture->GetAABB(0), b->carriedBox)) ReportFixture(r->fixture);
    } else {
      World().QueryAABB(this, b->carriedBox);
    }
    b->scans = queried_ * 2 > World().GetProxyCount();
    querying_ = nullptr;
    neighbours_.clear();
    for (BodyRecord* other : carriers_)
      if (other != b && Meets(b->carriedLayers, b->carriedMasks, other->carriedLayers, other->carriedMasks) &&
          b2TestOverlap(b->carriedBox, other->carriedBox))
        neighbours_.push_back(other);
    // A trigger with nothing near it to meet and no partner to leave has nothing to test.
    const bool nothingNear = candidates_.empty() && neighbours_.empty();
    for (ColliderRecord* c : b->colliders)
      if (c->carried && !(nothingNear && c->touching.empty())) TestCarried(*c, *b);
  }
}

void PhysicsSystem::TestCarried(ColliderRecord& c, const BodyRecord& b) {
  const b2Transform& xf = b.body->GetTransform();
  seen_.clear();
  for (b2Fixture* f : candidates_) {
    ColliderRecord* o = RecordOf(f);
    // Colliders carried by one body never meet, its own solids included.
    if (!Meets(c.filter, f->GetFilterData()) || !b2TestOverlap(c.box, f->GetAABB(0))) continue;
    if (f->GetBody() == b.body || o->object == c.object) continue;
    if (c.fillsBox && Inside(f->GetAABB(0), c.core)) {
      seen_.push_back(o);
      continue;
    }
    if (ColliderShape::Overlap(*c.shape.Get(), xf, *f->GetShape(), f->GetBody()->GetTransform()))
      seen_.push_back(o);
  }
  for (BodyRecord* other : neighbours_) {
    const b2Transform& oxf = other->body->GetTransform();
    for (ColliderRecord* o : other->colliders)
      if (o->carried && o->object != c.object && Meets(c.filter, o->filter) && b2TestOverlap(c.box, o->box) &&
          ColliderShape::Overlap(*c.shape.Get(), xf, *o->shape.Get(), oxf))
        seen_.push_back(o);
  }
  for (ColliderRecord* o : seen_)
    if (!Touching(&c, o)) {
      Touch(&c, o);
      PushPair(&c, o, true);
    }
  for (size_t i = 0; i < c.touching.size();) {
    ColliderRecord* o = c.touching[i];
    if (std::find(seen_.begin(), seen_.end(), o) != seen_.end()) {
      ++i;
      continue;
    }
    Untouch(&c, o);  // swaps the last partner into slot i
    PushPair(&c, o, false);
  }
}

void PhysicsSystem::PushPair(ColliderRecord* a, ColliderRecord* b, bool enter) {
  if (a->serial > b->serial) std::swap(a, b);
  (enter ? begins_ : ends_).push_back({a, b, enter, enter ? 1.0f : 0.0f});
}

void PhysicsSystem::PairOf(b2Contact* c, ColliderRecord*& a, ColliderRecord*& b) {
  a = RecordOf(c->GetFixtureA());
  b = RecordOf(c->GetFixtureB());
  if (a->serial > b->serial) std::swap(a, b);
}

void PhysicsSystem::BeginContact(b2Contact* contact) {
  if (quiet_ || (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor())) return;
  ColliderRecord *a, *b;
  PairOf(contact, a, b);
  if (Touching(a, b)) return;  // a rebuilt fixture meeting a partner it already had
  Touch(a, b);
  begins_.push_back({a, b, true, 1.0f});
}

void PhysicsSystem::EndContact(b2Contact* contact) {
  if (quiet_ || (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor())) return;
  ColliderRecord *a, *b;
  PairOf(contact, a, b);
  if (Untouch(a, b)) ends_.push_back({a, b, false, 0.0f});
}

void PhysicsSystem::VerifyTouching(ColliderRecord& r) {
  r.verify = false;
  if (!r.fixture) return;  // carried triggers are tested at every step
  for (size_t i = 0; i < r.touching.size();) {
    ColliderRecord* other = r.touching[i];
    if (other->carried) {  // tested from its side before the step, against this new fixture
      ++i;
      continue;
    }
    bool seen = false;
    for (b2ContactEdge* ce = r.fixture->GetBody()->GetContactList(); ce && !seen; ce = ce->next) {
      b2Contact* c = ce->contact;
      seen = c->IsTouching() && ((c->GetFixtureA() == r.fixture && c->GetFixtureB() == other->fixture) ||
                                 (c->GetFixtureB() == r.fixture && c->GetFixtureA() == other->fixture));
    }
    if (seen) {
      ++i;
      continue;
    }
    Untouch(&r, other);  // swaps the last partner into slot i
    if (r.serial < other->serial)
      ends_.push_back({&r, other, false, 0.0f});
    else
      ends_.push_back({other, &r, false, 0.0f});
  }
}

// ---- delivery ----

void PhysicsSystem::Deliver(ColliderRecord*& self, ColliderRecord*& other, bool enter) {
  if (!self || !other) return;
  GameObject* object = self->object;
  if (!object->activeInHierarchy()) return;
  const auto& components = object->Components();
  // By index: a callback may add a component to this object.
  for (size_t i = 0; i < components.size(); ++i) {
    if (!components[i]->HearsTriggers()) continue;  // its class keeps the empty callbacks
    Collider2D* argument = other->collider;
    if (enter)
      components[i]->OnTriggerEnter2D(argument);
    else
      components[i]->OnTriggerExit2D(argument);
    // A callback may have switched off either side; then the rest hear nothing.
    if (!self || !other || !object->activeInHierarchy()) return;
  }
}

void PhysicsSystem::Dispatch() {
  // Nothing can add events while they are delivered (Box2D only reports inside Step), so the
  // lists stay where they are and Forget can null entries in place.
  dispatching_ = true;
  for (TriggerEvent& e : ends_) {
    Deliver(e.a, e.b, false);
    Deliver(e.b, e.a, false);
  }
  for (TriggerEvent& e : swept_) {
    Deliver(e.a, e.b, true);
    Deliver(e.b, e.a, true);
    Deliver(e.a, e.b, false);
    Deliver(e.b, e.a, false);
  }
  for (TriggerEvent& e : begins_) {
    Deliver(e.a, e.b, true);
    Deliver(e.b, e.a, true);
  }
  ends_.clear();
  swept_.clear();
  begins_.clear();
  dispatching_ = false;
}
