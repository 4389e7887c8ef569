// The state behind PhysicsWorld: one Box2D world, a record per registered collider and body, the
// pairs that touch, and the enter/leave queue of the step being run. Internal to platform/physics.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/physics/collider_shape.h"
#include "platform/physics/rigidbody2d.h"

class Collider2D;
class GameObject;
class Transform;
struct BodyRecord;

// A pose as Box2D sees it: world units and radians.
struct Pose {
  b2Vec2 p{0, 0};
  float a = 0.0f;
};

// Where a body stood the last two times Box2D tested its contacts; the sweep runs between them.
struct EvalPoses {
  Pose now, before;
  bool hasBefore = false;
};

struct ColliderRecord {
  Collider2D* collider = nullptr;
  GameObject* object = nullptr;
  ColliderKind kind = ColliderKind::Circle;
  BodyRecord* owner = nullptr;   // the Rigidbody2D carrying the fixture, or null for an own body
  b2Body* ownBody = nullptr;     // the area body when there is no owner
  b2Fixture* fixture = nullptr;  // null while waiting for the next step to build it, or carried
  // A trigger of a kinematic or static body is not in Box2D: its shape, in the body's frame, is
  // tested against what stands near it at each step (PhysicsSystem::TestCarried).
  bool carried = false;
  ShapeStorage shape;                         // a carried trigger's shape
  b2AABB box = {b2Vec2(1, 1), b2Vec2(0, 0)};  // a carried trigger's world box at this step (none yet)
  b2AABB swept;  // ... and round its boxes at this step and the last (for the sweep)
  // Its shape at this step is an upright rectangle, the inside of `core`: what lies in that box
  // overlaps it without a finer test (the play field's boundary).
  bool fillsBox = false;
  b2AABB core;
  b2Filter filter;  // its layer and mask, as given to Box2D
  ShapeKey key;
  EvalPoses poses;  // for own bodies; owned fixtures use the owner's
  float minWidth = 0.0f, reach = 0.0f;
  std::vector<ColliderRecord*> touching;  // partners whose enter was reported and leave not yet
  bool verify = false;                    // fixture rebuilt: check `touching` against Box2D after the step
  bool pending = false;                   // in the pending list
  uint32_t index = 0;                     // position in the system's collider list
  uint64_t serial = 0;                    // registration order: the older side of a pair hears first
  const EvalPoses& Poses() const;
  bool Built() const { return fixture || carried; }
  const b2Shape* Shape() const { return carried ? shape.Get() : fixture->GetShape(); }
};

struct BodyRecord {
  Rigidbody2D* rb = nullptr;
  GameObject* object = nullptr;
  b2Body* body = nullptr;  // null until the next step creates it
  // For a body that is not dynamic: how many of its colliders are carried triggers, and the box
  // round all of them at this step.
  int carried = 0;
  b2AABB carriedBox, sweptBox;  // round its carried triggers' boxes, and their swept boxes
  // Every layer bit and every mask bit of its carried triggers: what none of them can meet is
  // left out before any of them is tested.
  uint16_t carriedLayers = 0, carriedMasks = 0;
  bool scans = false;  // its box met most of the world's shapes at the last step
  // The settings last applied to Box2D, to notice changes made to the component's fields.
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  float gravityScale = 1, mass = 1, drag = 0, angularDrag = 0;
  bool freezeRotation = false;
  bool massDirty = true;
  // Requests made before the body exists, applied when it is created.
  b2Vec2 force{0, 0}, impulse{0, 0}, velocity{0, 0};
  float torque = 0, angularImpulse = 0, angularVelocity = 0;
  bool setVelocity = false, setAngularVelocity = false;
  bool hasRequests = false;  // any of the above is waiting
  // The pose last written to the transform; a different pose there means code moved it.
  Vec2 writtenPos{0, 0};
  float writtenRot = 0;
  // The Transform stamp after the pose was last read or written: no change since, no placing.
  uint64_t seen = 0;
  // World to parent space (what the parent's InverseTransformPoint does), kept while nothing up
  // the parent's chain changes, so writing a pose back does not work through the chain each step.
  struct ToParent {
    Vec2 x{1, 0}, y{0, 1}, o{0, 0};
    Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + o; }
  } toParent;
  const Transform* toParentOf = nullptr;
  uint64_t toParentSeen = 0;
  float angleBase = 0;  // transform degrees minus Box2D's angle, so turns are not wrapped
  // Turns made by code are kept in angleBase, not given to Box2D (nothing it carries changes with
  // its angle); Box2D's angle is brought back in line before a shape joins it.
  bool turnInBase = false;
  bool placed = false;  // put where its transform is by code this step (not moved by Box2D)
  EvalPoses poses;
  std::vector<ColliderRecord*> colliders;
  bool pending = false;
  uint32_t index = 0;
};

inline const EvalPoses& ColliderRecord::Poses() const { return owner ? owner->poses : poses; }

// One enter or leave between two colliders, waiting for dispatch. Either side is nulled when its
// collider unregisters before the event is delivered.
struct TriggerEvent {
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  bool enter = true;
  float t = 0.0f;  // for swept pairs: the fraction of the step at which they met
};

class PhysicsSystem : public b2ContactListener, public b2ContactFilter, public b2QueryCallback {
 public:
  static PhysicsSystem& Get();
  ~PhysicsSystem() override;

  void Step(float dt);
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  void Register(Rigidbody2D* b);
  void Unregister(Rigidbody2D* b);
  void Clear();
  // Box2D bodies in the world now (records waiting for the next step are not built yet).
  int BodyCount() const { return world_ ? world_->GetBodyCount() : 0; }

  // Rigidbody2D requests, forwarded here so they can wait for a body not built yet.
  static BodyRecord* RecordOf(const Rigidbody2D* b) { return static_cast<BodyRecord*>(b->body.ptr); }

  // Box2D callbacks (inside b2World::Step or while fixtures are destroyed).
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  // Whether the layers of two colliders let them meet.
  static bool Meets(const b2Filter& a, const b2Filter& b);
  static bool Meets(uint16_t layersA, uint16_t masksA, uint16_t layersB, uint16_t masksB) {
    return (layersA & masksB) != 0 && (layersB & masksA) != 0;
  }
  bool ReportFixture(b2Fixture* fixture) override;  // the sweep's broad-phase query

 private:
  PhysicsSystem() = default;
  b2World& World();
  void ApplyPending();
  void CreateBody(BodyRecord& r);
  void Attach(ColliderRecord& r);
  void Detach(ColliderRecord& r, bool keepTouching);
  void Reattach(ColliderRecord& r);
  void ApplyMass(BodyRecord& r);
  void ApplySettings(BodyRecord& r);
  void ApplyForces(BodyRecord& r);
  void SyncBody(BodyRecord& r);
  static bool TurnFree(const BodyRecord& r);
  static void Realign(BodyRecord& r);
  void SyncArea(ColliderRecord& r);
  void TestCarried();
  void TestCarried(ColliderRecord& c, const BodyRecord& b);
  static bool FillsBox(ColliderRecord& c);
  void PushPair(ColliderRecord* a, ColliderRecord* b, bool enter);
  void WriteBack(BodyRecord& r);
  static void PlaceAt(BodyRecord& r, Transform& t, Vec2 world);
  void Sweep();
  void SweepOne(ColliderRecord& r);
  // Whether the box round a collider's last move meets another body's carried triggers' boxes.
  bool NearCarrier(const ColliderRecord& r, const EvalPoses& poses) const;
  void VerifyTouching(ColliderRecord& r);
  void Dispatch();
  static void Deliver(ColliderRecord*& self, ColliderRecord*& other, bool enter);
  void Forget(ColliderRecord& r);
  void DestroyQuietly(b2Body* body);
  BodyRecord* FindOwner(const Collider2D& c) const;
  // The pair of records behind a contact, older first.
  static void PairOf(b2Contact* c, ColliderRecord*& a, ColliderRecord*& b);
  static ColliderRecord* RecordOf(b2Fixture* f) {
    // Box2D keeps user data as an integer; it holds the record set in Attach.
    return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
  }
  void Touch(ColliderRecord* a, ColliderRecord* b);
  bool Untouch(ColliderRecord* a, ColliderRecord* b);
  static bool Touching(const ColliderRecord* a, const ColliderRecord* b);

  b2World* world_ = nullptr;
  std::vector<ColliderRecord*> colliders_;
  std::vector<BodyRecord*> bodies_;
  std::vector<ColliderRecord*> pendingColliders_;
  std::vector<BodyRecord*> pendingBodies_;
  std::vector<BodyRecord*> carriers_;     // bodies with carried triggers
  std::vector<ColliderRecord*> seen_;     // a carried trigger's partners at this step
  std::vector<BodyRecord*> neighbours_;   // the carriers whose triggers may meet this carrier's
  const BodyRecord* querying_ = nullptr;  // the carrier whose box is being queried, if any
  int queried_ = 0;                       // the shapes its box met, before the layers
  // The step's events in delivery order: leaves found by Box2D, swept pairs by time, then enters.
  std::vector<TriggerEvent> ends_, swept_, begins_;
  std::vector<b2Fixture*> candidates_;
  uint64_t nextSerial_ = 0;
  float narrowest_ = 1e30f;  // the smallest width of any built shape (world units)
  bool narrowestDirty_ = false;
  bool quiet_ = false;  // Box2D's contact ends are not leaves (destroying, retyping, rebuilding)
  bool stepping_ = false;
  bool dispatching_ = false;
};
