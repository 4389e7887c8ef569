// Dynamic bodies: gravity, forces and impulses, body kinds changed at run time, solid contacts,
// leaving a boundary area, and colliders that move between a body and an area of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "tests/platform/physics/physics_fixture.h"

namespace {

using Log_ = std::vector<std::string>;
using Bodies = PhysicsTest;

// Puts a dynamic body on `o`.
GameObject* Ball(GameObject* o, float mass = 1.0f) {
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->mass = mass;
  return o;
}

struct FallCase {
  Vec2 gravity;
  float gravityScale;
  int steps;
};

// Box2D integrates velocity first, then position, so after n steps of dt from rest the body has
// fallen g * dt^2 * n(n+1)/2 (a step ahead of the continuous 1/2 g t^2, by g t dt / 2).
TEST_F(Bodies, FallUnderGravityMatchesTheStepwiseLaw) {
  const FallCase cases[] = {
      {{0, -9.81f}, 1.0f, 50},
      {{0, -9.81f}, 0.5f, 25},
      {{2.0f, -4.0f}, 1.0f, 40},
      {{0, -9.81f}, 0.0f, 30},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE("gravity scale " + std::to_string(c.gravityScale) + " steps " + std::to_string(c.steps));
    PhysicsWorld::gravity = c.gravity;
    GameObject* o = Circle("ball", {1, 2}, 0.25f);
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->gravityScale = c.gravityScale;
    Frames(c.steps);
    const float dt = Time::fixedDeltaTime;
    const float k = dt * dt * c.steps * (c.steps + 1) / 2.0f * c.gravityScale;
    Vec2 p = o->transform()->Position();
    EXPECT_NEAR(p.x, 1 + c.gravity.x * k, 1e-3f);
    EXPECT_NEAR(p.y, 2 + c.gravity.y * k, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, c.gravity.y * c.gravityScale * dt * c.steps, 1e-3f);
    Destroy(o);
    Frames(1);
  }
}

struct PushCase {
  const char* name;
  bool beforeFirstStep;  // asked in the frame the body was enabled, before Box2D has it
  std::function<void(Rigidbody2D*)> push;
  Vec2 velocity;  // expected after one step
  float spin;     // expected degrees per second after one step
};

// Mass 2, no gravity. A circle of radius 0.5 and mass 2 has inertia m r^2 / 2 = 0.25.
TEST_F(Bodies, ForcesImpulsesAndTorqueChangeVelocityByMass) {
  const float dt = 0.02f;
  const PushCase cases[] = {
      {"impulse",
       false,
       [](Rigidbody2D* b) {
         b->AddForce({10, 0}, ForceMode2D::Impulse);
       },
       {5, 0},
       0},
      {"impulse before the body exists",
       true,
       [](Rigidbody2D* b) {
         b->AddForce({10, 0}, ForceMode2D::Impulse);
       },
       {5, 0},
       0},
      {"force for one step",
       false,
       [](Rigidbody2D* b) {
         b->AddForce({0, 100});
       },
       {0, 100 * dt / 2},
       0},
      {"force before the body exists",
       true,
       [](Rigidbody2D* b) {
         b->AddForce({0, 100});
       },
       {0, 100 * dt / 2},
       0},
      {"velocity",
       true,
       [](Rigidbody2D* b) {
         b->SetVelocity({3, -1});
       },
       {3, -1},
       0},
      {"angular impulse",
       false,
       [](Rigidbody2D* b) { b->AddTorque(1, ForceMode2D::Impulse); },
       {0, 0},
       4 * Mathf::Rad2Deg},
      {"torque before the body exists",
       true,
       [](Rigidbody2D* b) { b->AddTorque(10); },
       {0, 0},
       10 * dt / 0.25f * Mathf::Rad2Deg},
      {"angular velocity", false, [](Rigidbody2D* b) { b->SetAngularVelocity(90); }, {0, 0}, 90},
  };
  PhysicsWorld::gravity = {0, 0};
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Ball(Circle("ball", {0, 0}, 0.5f), 2.0f);
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->angularDrag = 0;
    if (!c.beforeFirstStep) Frames(1);
    c.push(rb);
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity(), c.spin, 1e-2f);
    Destroy(o);
    Frames(1);
  }
}

// A cut fruit switched on throws its halves from its own OnEnable, before the halves' bodies
// have had theirs: the push still lands.
TEST_F(Bodies, PushFromAParentsOnEnableReachesAChildNotYetEnabled) {
  class Thrower : public ComponentOf<Thrower> {
   public:
    Rigidbody2D* piece = nullptr;
    void OnEnable() override {
      if (piece) piece->AddForce({0, 6}, ForceMode2D::Impulse);
    }
  };
  PhysicsWorld::gravity = {0, 0};
  GameObject* root = GameObject::Create("cut");
  root->SetActive(false);
  GameObject* half = Ball(Circle("half", {0, 0}, 0.2f, root->transform()), 2.0f);
  root->AddComponent<Thrower>()->piece = half->GetComponent<Rigidbody2D>();
  root->SetActive(true);
  Frames(1);
  EXPECT_NEAR(half->GetComponent<Rigidbody2D>()->velocity().y, 3.0f, 1e-4f);
}

TEST_F(Bodies, FrozenRotationIgnoresTorque) {
  GameObject* o = Ball(Circle("ball", {0, 0}, 0.5f));
  auto* rb = o->GetComponent<Rigidbody2D>();
  rb->freezeRotation = true;
  Frames(1);
  rb->AddTorque(5, ForceMode2D::Impulse);
  Frames(5);
  EXPECT_EQ(rb->angularVelocity(), 0.0f);
  EXPECT_EQ(o->transform()->Rotation(), 0.0f);
}

// A launched fruit: its body waits as kinematic, then is made dynamic and pushed in one frame.
TEST_F(Bodies, KinematicMadeDynamicKeepsTheForceOfTheSameFrame) {
  PhysicsWorld::gravity = {0, 0};
  GameObject* o = Circle("fruit", {0, 0}, 0.2f);
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  Frames(3);
  rb->bodyType = RigidbodyType2D::Dynamic;
  rb->AddForce({4, 0}, ForceMode2D::Impulse);
  Frames(1);
  EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-4f);
  Frames(49);
  EXPECT_NEAR(o->transform()->Position().x, 4.0f, 1e-3f);
}

TEST_F(Bodies, KinematicBodyMovesByItsVelocityAndIgnoresGravity) {
  GameObject* o = Circle("k", {0, 0}, 0.2f);
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  rb->SetVelocity({0, 2});
  Frames(50);
  EXPECT_NEAR(o->transform()->Position().y, 2.0f, 1e-3f);
  EXPECT_NEAR(o->transform()->Position().x, 0.0f, 1e-6f);
}

TEST_F(Bodies, MovingTheTransformPlacesTheBody) {
  PhysicsWorld::gravity = {0, 0};
  GameObject* o = Ball(Circle("ball", {0, 0}, 0.2f));
  auto* rb = o->GetComponent<Rigidbody2D>();
  rb->SetVelocity({1, 0});
  Frames(10);
  o->transform()->SetPosition({5, 5});
  Frames(10);
  EXPECT_NEAR(o->transform()->Position().x, 5.2f, 1e-3f);
  EXPECT_NEAR(o->transform()->Position().y, 5.0f, 1e-3f);
}

// However code moves a moving body's world pose (itself, a parent or a grandparent, re-parenting
// it), the next step carries on from there; a turn by code alone leaves its place. Missing one,
// the body's old pose would be written back over the move.
TEST_F(Bodies, EveryMoveByCodeUpTheChainPlacesTheBody) {
  struct Case {
    const char* name;
    void (*move)(Transform& top, Transform& parent, Transform& self, Transform& elsewhere);
    Vec2 expected;  // world position after the move and 10 more steps at (1, 0) a second
    float rotation;
  };
  // The body starts at (2, 0) in the world, at (1, 0) under parent (1, 0) under top (0, 0), and
  // has moved to (2.2, 0) when it is moved.
  const Case cases[] = {
      {"own place",
       [](Transform&, Transform&, Transform& t, Transform&) {
         t.SetPosition({0, 3});
       },
       {0.2f, 3},
       0},
      {"own turn", [](Transform&, Transform&, Transform& t, Transform&) { t.Rotate(30); }, {2.4f, 0}, 30},
      {"parent moved",
       [](Transform&, Transform& p, Transform&, Transform&) {
         p.SetLocalPosition({1, 2});
       },
       {2.4f, 2},
       0},
      {"parent turned",
       [](Transform&, Transform& p, Transform&, Transform&) { p.Rotate(90); },
       {1.2f, 1.2f},
       90},
      {"parent scaled",
       [](Transform&, Transform& p, Transform&, Transform&) {
         p.SetLocalScale({2, 2});
       },
       {3.6f, 0},
       0},
      {"grandparent moved",
       [](Transform& g, Transform&, Transform&, Transform&) {
         g.SetLocalPosition({-1, -1});
       },
       {1.4f, -1},
       0},
      {"re-parented",
       [](Transform&, Transform&, Transform& t, Transform& e) { t.SetParent(&e, false); },
       {6.4f, 5},
       0},
  };
  PhysicsWorld::gravity = {0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* top = Object("top", {0, 0});
    GameObject* parent = Object("parent", {1, 0}, top->transform());
    GameObject* o = Box("body", {1, 0}, {0.4f, 0.2f}, parent->transform());
    GameObject* elsewhere = Object("elsewhere", {5, 5});
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    Frames(10);
    c.move(*top->transform(), *parent->transform(), *o->transform(), *elsewhere->transform());
    Frames(10);
    EXPECT_NEAR(o->transform()->Position().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(o->transform()->Position().y, c.expected.y, 1e-3f);
    EXPECT_NEAR(o->transform()->Rotation(), c.rotation, 1e-2f);
    Destroy(top);
    Destroy(elsewhere);
    Frames(1);
  }
}

TEST_F(Bodies, ChildOfATurningParentWritesBackItsWorldPose) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({3, 0});
  parent->transform()->SetRotation(90);
  GameObject* o = Ball(Circle("ball", {1, 0}, 0.2f, parent->transform()));  // world (3, 1)
  Frames(25);
  const float drop = 9.81f * 0.02f * 0.02f * 25 * 26 / 2;
  EXPECT_NEAR(o->transform()->Position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(o->transform()->Position().y, 1.0f - drop, 1e-3f);
}

// A body spun by code while it turns and falls (a flung half): the turns add to its own, whatever
// it carries; one carrying only a circle about its origin is not placed again for a turn.
TEST_F(Bodies, TurnsByCodeAddToTheBodysOwnTurn) {
  struct Shape {
    const char* name;
    void (*add)(GameObject*);
    bool centred;  // its mass centre is the object's origin, which then falls straight
  };
  const Shape shapes[] = {
      {"circle", [](GameObject* o) { o->AddComponent<CircleCollider2D>()->radius = 0.2f; }, true},
      {"box",
       [](GameObject* o) {
         o->AddComponent<BoxCollider2D>()->size = {0.4f, 0.2f};
       },
       true},
      {"circle off centre",
       [](GameObject* o) {
         auto* c = o->AddComponent<CircleCollider2D>();
         c->radius = 0.2f;
         c->offset = {0.3f, 0.0f};
       },
       false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    GameObject* o = Object("half", {0, 0});
    shape.add(o);
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->angularDrag = 0;
    Frames(1);
    rb->SetAngularVelocity(100);  // 2 degrees a step
    for (int i = 0; i < 20; ++i) {
      o->transform()->Rotate(5);
      Frames(1);
    }
    EXPECT_NEAR(o->transform()->Rotation(), 20 * 5 + 20 * 2, 0.05f);
    EXPECT_NEAR(rb->angularVelocity(), 100, 1e-3f);
    const float drop = 9.81f * 0.02f * 0.02f * 21 * 22 / 2;
    if (shape.centred) {
      EXPECT_NEAR(o->transform()->Position().y, -drop, 1e-3f);
    }
    Destroy(o);
    Frames(1);
  }
}

// A shape that joins a body spun by code stands where the turned transform puts it: a child box
// offset to the right of a half turned a quarter turn sits above it, in the post's way.
TEST_F(Bodies, ShapeJoiningABodySpunByCodeTakesItsTurn) {
  PhysicsWorld::gravity = {0, 0};
  GameObject* half = Ball(Circle("half", {0, 0}, 0.1f));
  Frames(1);
  for (int i = 0; i < 9; ++i) {
    half->transform()->Rotate(10);
    Frames(1);
  }
  ASSERT_NEAR(half->transform()->Rotation(), 90, 1e-3f);
  Circle("post", {0, 1}, 0.1f);
  Circle("decoy", {1, 0}, 0.1f);
  Frames(1);
  log_.clear();
  Box("edge", {1, 0}, {0.2f, 0.2f}, half->transform());  // local (1, 0): world (0, 1)
  Frames(2);
  std::sort(log_.begin(), log_.end());
  EXPECT_EQ(log_, (Log_{"edge+post", "post+edge"}));
}

// Solid colliders: a dynamic box lands on a solid box that has no body and stays on it; a trigger
// area in its way does not slow it.
TEST_F(Bodies, SolidsStopDynamicBodiesAndTriggersNeverPush) {
  GameObject* ground = Box("ground", {0, -1}, {10, 1});
  ground->GetComponent<BoxCollider2D>()->isTrigger = false;
  Box("mist", {0, 1.5f}, {10, 1});  // a trigger between the box and the ground
  GameObject* crate = Box("crate", {0, 3}, {1, 1});
  crate->GetComponent<BoxCollider2D>()->isTrigger = false;
  crate->AddComponent<Rigidbody2D>();
  Frames(150);
  // Top of the ground at -0.5, the crate's half height 0.5: it rests at 0 (less Box2D's skin).
  EXPECT_NEAR(crate->transform()->Position().y, 0.0f, 0.02f);
  EXPECT_EQ(log_, (Log_{"mist+crate", "crate+mist", "mist-crate", "crate-mist"}))
      << "a solid touching a solid is a collision, not a trigger";
}

// The game's boundary: a cut half falls out of the play field and the field hears it leave once.
TEST_F(Bodies, BodyFallingOutOfABoundaryReportsOneLeave) {
  Box("boundary", {0, 0}, {6, 10});
  GameObject* half = Ball(Circle("half", {0, 0}, 0.2f));
  half->GetComponent<Rigidbody2D>()->AddForce({2, 3}, ForceMode2D::Impulse);
  Frames(150);
  ASSERT_LT(half->transform()->Position().y, -5.2f);
  EXPECT_EQ(log_, (Log_{"boundary+half", "half+boundary", "boundary-half", "half-boundary"}));
}

// A collider moving from an area of its own onto a body (and back) keeps its pairs: no second
// enter, and a real leave later.
TEST_F(Bodies, ColliderChangingBodiesKeepsItsPairs) {
  PhysicsWorld::gravity = {0, 0};
  Box("boundary", {0, 0}, {6, 6});
  GameObject* o = Circle("piece", {0, 0}, 0.2f);
  Frames(2);
  ASSERT_EQ(log_, (Log_{"boundary+piece", "piece+boundary"}));
  auto* rb = o->AddComponent<Rigidbody2D>();
  Frames(2);
  rb->SetEnabled(false);
  Frames(2);
  rb->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(log_, (Log_{"boundary+piece", "piece+boundary"}));
  rb->SetVelocity({0, 10});
  Frames(50);
  EXPECT_EQ(log_, (Log_{"boundary+piece", "piece+boundary", "boundary-piece", "piece-boundary"}));
}

// A collider rebuilt in the frame its object was also moved away (made dynamic and placed
// outside the field): its old pair is checked again after the step, so the field hears the leave
// once, and the rebuilt shape stands where the object now is.
TEST_F(Bodies, RebuiltColliderThatMovedAwayReportsTheLeave) {
  PhysicsWorld::gravity = {0, 0};
  Box("boundary", {0, 0}, {4, 4});
  GameObject* o = Circle("fruit", {0, 0}, 0.2f);
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  Frames(2);
  ASSERT_EQ(log_, (Log_{"boundary+fruit", "fruit+boundary"}));
  rb->bodyType = RigidbodyType2D::Dynamic;
  o->transform()->SetPosition({10, 0});
  Circle("post", {10, 0}, 0.2f);
  Frames(2);
  EXPECT_EQ(log_, (Log_{"boundary+fruit", "fruit+boundary", "boundary-fruit", "fruit-boundary", "fruit+post",
                        "post+fruit"}));
}

// A trigger on a child of a body rides on the body at its offset (a half's area on its piece).
TEST_F(Bodies, ChildColliderRidesOnItsParentsBody) {
  GameObject* piece = Ball(GameObject::Create("piece"));
  piece->transform()->SetPosition({0, 0});
  Circle("edge", {1, 0}, 0.1f, piece->transform());
  Circle("below", {1, -2}, 0.1f);
  Circle("belowCentre", {0, -2}, 0.1f);
  Frames(50);
  ASSERT_LT(piece->transform()->Position().y, -3.0f);
  EXPECT_EQ(log_, (Log_{"edge+below", "below+edge", "edge-below", "below-edge"}));
}

TEST_F(Bodies, BodyAddedUnderAnAreaCarriesIt) {
  GameObject* o = Circle("piece", {0, 0}, 0.2f);
  Circle("below", {0, -3}, 0.2f);
  Frames(2);
  o->AddComponent<Rigidbody2D>();
  Frames(60);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "piece+below"), log_.end()) << "the area stayed behind";
}

TEST_F(Bodies, BadMassIsLoggedAndTakenAsOne) {
  std::vector<std::string> errors;
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  PhysicsWorld::gravity = {0, 0};
  GameObject* o = Ball(Circle("ball", {0, 0}, 0.5f), 0.0f);
  o->GetComponent<Rigidbody2D>()->AddForce({3, 0}, ForceMode2D::Impulse);
  Frames(1);
  Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ball"), std::string::npos);
  EXPECT_NEAR(o->GetComponent<Rigidbody2D>()->velocity().x, 3.0f, 1e-4f);
}

TEST_F(Bodies, DegeneratePolygonIsLoggedAndStillWorks) {
  std::vector<std::string> errors;
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  GameObject* a = Object("flat", {0, 0});
  a->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}};
  Circle("near", {0.5f, 0}, 0.3f);  // where the stand-in for the flat outline sits
  Frames(2);
  Log::SetSink({});
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(log_, (Log_{"flat+near", "near+flat"}));
}

}  // namespace
