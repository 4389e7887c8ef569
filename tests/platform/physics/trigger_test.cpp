// Trigger areas: enter/leave between every kind of pair, areas under a turning parent, fast movers
// swept within one step, and what disabled, inactive and destroyed colliders hear.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "tests/platform/physics/physics_fixture.h"

namespace {

using Log_ = std::vector<std::string>;

struct ShapePair {
  const char* name;
  std::function<void(GameObject*)> shapeA;
  std::function<void(GameObject*)> shapeB;
};

void AddCircle(GameObject* o, float r) { o->AddComponent<CircleCollider2D>()->radius = r; }
void AddBox(GameObject* o, Vec2 size) { o->AddComponent<BoxCollider2D>()->size = size; }
void AddTriangle(GameObject* o) {
  o->AddComponent<PolygonCollider2D>()->points = {{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.0f, 0.3f}};
}

using TriggerPairs = PhysicsTest;

// A walks left to right through B: every kind of pair enters once and leaves once, on both sides,
// each side told the other's collider.
TEST_F(TriggerPairs, EveryShapePairEntersAndLeavesOnBothSides) {
  const ShapePair pairs[] = {
      {"circle-circle", [](GameObject* o) { AddCircle(o, 0.25f); },
       [](GameObject* o) { AddCircle(o, 0.25f); }},
      {"box-circle",
       [](GameObject* o) {
         AddBox(o, {0.5f, 0.5f});
       },
       [](GameObject* o) { AddCircle(o, 0.3f); }},
      {"polygon-box", [](GameObject* o) { AddTriangle(o); },
       [](GameObject* o) {
         AddBox(o, {0.4f, 1.0f});
       }},
      {"polygon-polygon", [](GameObject* o) { AddTriangle(o); }, [](GameObject* o) { AddTriangle(o); }},
  };
  for (const ShapePair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    log_.clear();
    GameObject* a = Object("A", {-3, 0});
    pair.shapeA(a);
    a->AddComponent<Mover>()->velocity = {5, 0};  // 0.1 per step, slower than any width here
    GameObject* b = Object("B", {0, 0});
    pair.shapeB(b);
    Frames(60);
    EXPECT_EQ(log_, (Log_{"A+B", "B+A", "A-B", "B-A"}));
    Destroy(a);
    Destroy(b);
    Frames(1);
  }
}

TEST_F(TriggerPairs, CallbackReceivesTheOtherCollider) {
  GameObject* a = Circle("A", {0, 0}, 0.5f);
  GameObject* b = Box("B", {0.2f, 0}, {1, 1});
  Collider2D* seenByA = nullptr;
  Collider2D* seenByB = nullptr;
  a->GetComponent<TriggerLog>()->onEvent = [&](Collider2D* other, bool) { seenByA = other; };
  b->GetComponent<TriggerLog>()->onEvent = [&](Collider2D* other, bool) { seenByB = other; };
  Frames(2);
  EXPECT_EQ(seenByA, b->GetComponent<Collider2D>());
  EXPECT_EQ(seenByB, a->GetComponent<Collider2D>());
}

TEST_F(TriggerPairs, TwoCollidersOfOneObjectNeverMeet) {
  GameObject* a = Circle("A", {0, 0}, 0.5f);
  AddBox(a, {1, 1});
  Frames(5);
  EXPECT_TRUE(log_.empty());
}

// A weapon-like area on a kinematic body and a fruit-like area on a static one still meet:
// Box2D alone would drop the pair because neither body is dynamic.
TEST_F(TriggerPairs, AreasOnKinematicAndStaticBodiesMeet) {
  GameObject* a = Circle("A", {-2, 0}, 0.2f);
  a->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  a->AddComponent<Mover>()->velocity = {5, 0};
  GameObject* b = Circle("B", {0, 0}, 0.2f);
  b->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  Frames(60);
  EXPECT_EQ(log_, (Log_{"A+B", "B+A", "A-B", "B-A"}));
}

// A tray is either a plain parent (its fruit are areas of their own) or a kinematic body turned by
// code (its fruit ride on it): both must behave the same.
struct TrayKind {
  const char* name;
  bool body;
};
constexpr TrayKind kTrayKinds[] = {{"plain parent", false}, {"kinematic body", true}};

class Spin : public ComponentOf<Spin> {
 public:
  void Update() override { transform()->Rotate(90.0f * Time::deltaTime); }
};

GameObject* Tray(const TrayKind& kind, bool spinning) {
  GameObject* tray = GameObject::Create("tray");
  if (spinning) tray->AddComponent<Spin>();
  if (kind.body) tray->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  return tray;
}

// Layers: a pair is made only when each side's layer is in the other's mask, for areas standing
// still, carried triggers, fast movers and solid bodies alike.
TEST_F(TriggerPairs, LayersChooseWhichPairsAreMade) {
  enum class Meeting { Still, Carried, Swept, Solid };
  struct LayerCase {
    const char* name;
    Meeting how;
    uint16_t maskOfB;  // B's layer is 2; A keeps layer 1 and meets everything
    bool meet;
  };
  const LayerCase cases[] = {
      {"still, in the mask", Meeting::Still, 0xFFFF, true},
      {"still, out of the mask", Meeting::Still, 0xFFFE, false},
      {"carried, in the mask", Meeting::Carried, 1, true},
      {"carried, out of the mask", Meeting::Carried, 2, false},
      {"swept, in the mask", Meeting::Swept, 1, true},
      {"swept, out of the mask", Meeting::Swept, 0, false},
      {"solid, in the mask", Meeting::Solid, 1, true},
      {"solid, out of the mask", Meeting::Solid, 4, false},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    PhysicsWorld::gravity = {0, 0};
    GameObject* holder = Tray(kTrayKinds[1], false);
    Transform* parent = c.how == Meeting::Carried ? holder->transform() : nullptr;
    GameObject* a = Circle("A", {0, 0}, 0.1f, parent);
    GameObject* b = Circle("B", {0, c.how == Meeting::Swept ? -1.0f : 0.05f}, 0.05f);
    auto* area = b->GetComponent<CircleCollider2D>();
    area->layer = 2;
    area->layerMask = c.maskOfB;
    if (c.how == Meeting::Solid) {
      // A ball thrown at a solid post: it bounces back only if they meet.
      a->GetComponent<CircleCollider2D>()->isTrigger = false;
      area->isTrigger = false;
      b->transform()->SetPosition({0, -1});
      b->AddComponent<Rigidbody2D>()->SetVelocity({0, 5});
    }
    Frames(1);
    if (c.how == Meeting::Swept) b->AddComponent<Mover>()->velocity = {0, 40};
    Frames(c.how == Meeting::Solid ? 30 : 3);
    if (c.how == Meeting::Solid) {
      EXPECT_EQ(b->transform()->Position().y < 0.0f, c.meet)
          << "the ball stands at " << b->transform()->Position().y;
    } else {
      const Log_ both{"A+B", "B+A"};
      const Log_ crossed{"B+A", "A+B", "B-A", "A-B"};  // the mover hears first
      EXPECT_EQ(log_, c.meet ? (c.how == Meeting::Swept ? crossed : both) : Log_{});
    }
    Destroy(holder);
    Destroy(a);
    Destroy(b);
    Frames(1);
  }
}

// An area that has stood still long enough to sleep in Box2D still hears a falling body pass
// through it, and an area moved onto it by code after both slept.
TEST_F(TriggerPairs, StillAreasThatSleepStillMeetWhatMovesOrIsMoved) {
  Box("field", {0, 0}, {2, 2});
  GameObject* post = Circle("post", {5, 0}, 0.2f);
  Frames(100);  // two seconds: both asleep
  ASSERT_TRUE(log_.empty());
  post->transform()->SetPosition({0.5f, 0});
  Frames(2);
  EXPECT_EQ(log_, (Log_{"field+post", "post+field"}));
  log_.clear();
  Frames(100);
  GameObject* ball = Circle("ball", {-0.5f, 0.5f}, 0.1f);
  ball->AddComponent<Rigidbody2D>();
  Frames(60);
  ASSERT_LT(ball->transform()->Position().y, -1.5f);
  EXPECT_EQ(log_, (Log_{"field+ball", "ball+field", "field-ball", "ball-field"}));
}

// An area on a child of a turning parent (a fruit on a tray) follows the parent's rotation and
// meets an area standing where the turn brings it.
TEST_F(TriggerPairs, AreaUnderTurningParentMeetsWhatTheTurnBringsItTo) {
  for (const TrayKind& kind : kTrayKinds) {
    SCOPED_TRACE(kind.name);
    log_.clear();
    GameObject* tray = Tray(kind, true);
    GameObject* fruit = Circle("fruit", {2, 0}, 0.2f, tray->transform());
    GameObject* post = Circle("post", {0, 2}, 0.2f);  // a quarter turn away: reached after about one second
    Frames(40);                                       // 72 degrees: the areas are 2.3 apart
    EXPECT_TRUE(log_.empty()) << "met before the turn got there";
    Frames(10);  // about 90 degrees: on top of each other
    EXPECT_EQ(log_, (Log_{"fruit+post", "post+fruit"}));
    Frames(20);  // 126 degrees: 1.2 apart
    EXPECT_EQ(log_, (Log_{"fruit+post", "post+fruit", "fruit-post", "post-fruit"}));
    float turned = 0.0f;  // what Spin wrote, step by step: the physics must leave it as it is
    for (int i = 0; i < 70; ++i) turned += 90.0f * 0.02f;
    EXPECT_EQ(tray->transform()->LocalRotation(), turned);
    EXPECT_NEAR(fruit->transform()->Position().x, 2.0f * std::cos((turned + 0.0f) * Mathf::Deg2Rad), 1e-4f);
    Destroy(tray);
    Destroy(post);
    Frames(1);
  }
}

// A box turns with its parent: a bar lying flat misses a post above its centre until the turn
// stands it up.
TEST_F(TriggerPairs, BoxUnderTurningParentTurnsWithIt) {
  for (const TrayKind& kind : kTrayKinds) {
    SCOPED_TRACE(kind.name);
    log_.clear();
    GameObject* tray = Tray(kind, true);
    Box("bar", {0, 0}, {2.0f, 0.1f}, tray->transform());
    GameObject* post = Circle("post", {0, 0.8f}, 0.05f);
    Frames(30);  // 54 degrees: the bar passes 0.47 from the post
    EXPECT_TRUE(log_.empty());
    Frames(20);  // about 90 degrees: standing across the post
    EXPECT_EQ(log_, (Log_{"bar+post", "post+bar"}));
    Frames(10);  // about 108 degrees: 0.25 past it
    EXPECT_EQ(log_, (Log_{"bar+post", "post+bar", "bar-post", "post-bar"}));
    Destroy(tray);
    Destroy(post);
    Frames(1);
  }
}

TEST_F(TriggerPairs, ScaledParentScalesTheArea) {
  for (const TrayKind& kind : kTrayKinds) {
    SCOPED_TRACE(kind.name);
    log_.clear();
    GameObject* tray = Tray(kind, false);
    tray->transform()->SetLocalScale({0, 0});  // growing in from nothing, like a new tray
    Circle("fruit", {1, 0}, 0.5f, tray->transform());
    GameObject* post = Circle("post", {1.5f, 0}, 0.2f);
    Frames(3);
    EXPECT_TRUE(log_.empty()) << "a zero-size area touched something";
    tray->transform()->SetLocalScale({1, 1});  // centre at 1, radius 0.5: reaches the post
    Frames(2);
    EXPECT_EQ(log_, (Log_{"fruit+post", "post+fruit"}));
    tray->transform()->SetLocalScale({0.2f, 0.2f});  // centre at 0.2, radius 0.1: 1.3 away
    Frames(2);
    EXPECT_EQ(log_, (Log_{"fruit+post", "post+fruit", "fruit-post", "post-fruit"}));
    Destroy(tray);
    Destroy(post);
    Frames(1);
  }
}

// ---- triggers of kinematic and static bodies ----

using CarriedTriggers = PhysicsTest;

// Nine fruit on a turning kinematic tray: Box2D holds only the tray's body (its fruit are tested
// by the physics layer), a thrown weapon (a fast area) still cuts through the one in its way, and
// fruit of one tray never meet.
TEST_F(CarriedTriggers, FruitOfAKinematicTrayShareOneBodyAndMeetAThrownWeapon) {
  GameObject* tray = Tray(kTrayKinds[1], true);
  for (int i = 0; i < 9; ++i) {
    // Close enough that neighbours overlap: only other objects' areas may be reported.
    Vec2 at = Mathf::Rotate({0.6f, 0.0f}, 40.0f * static_cast<float>(i) + 90.0f);
    Circle("f" + std::to_string(i), at, 0.25f, tray->transform());
  }
  Frames(2);
  EXPECT_TRUE(log_.empty()) << "fruit of one tray met each other";
  EXPECT_EQ(PhysicsWorld::BodyCount(), 1) << "the tray alone: its fruit have no bodies";
  GameObject* weapon = Circle("weapon", {0, -3}, 0.05f);
  Frames(1);
  weapon->AddComponent<Mover>()->velocity = {0, 40};  // 0.8 a step: crosses a fruit between steps
  Frames(12);
  ASSERT_GT(weapon->transform()->Position().y, 1.0f);
  int enters = 0, leaves = 0;
  for (const std::string& line : log_) {
    if (line.rfind("weapon+", 0) == 0) ++enters;
    if (line.rfind("weapon-", 0) == 0) ++leaves;
  }
  EXPECT_GE(enters, 1) << "the weapon crossed the tray without meeting a fruit";
  EXPECT_EQ(enters, leaves);
  for (const std::string& line : log_) {
    if (line[0] == 'f') {
      EXPECT_EQ(line.substr(line.find_first_of("+-") + 1), "weapon") << line;
    }
  }
}

// Fruit leave the tray one by one (cut and destroyed): no leave is heard, and the rest still meet.
TEST_F(CarriedTriggers, DestroyedFruitLeaveQuietlyAndTheRestStillMeet) {
  GameObject* tray = Tray(kTrayKinds[1], false);
  GameObject* a = Circle("a", {-1, 0}, 0.3f, tray->transform());
  GameObject* b = Circle("b", {1, 0}, 0.3f, tray->transform());
  Circle("postA", {-1, 0.2f}, 0.2f);
  Circle("postB", {1, 0.2f}, 0.2f);
  Frames(2);
  std::sort(log_.begin(), log_.end());  // two pairs of one step: Box2D's order
  ASSERT_EQ(log_, (Log_{"a+postA", "b+postB", "postA+a", "postB+b"}));
  EXPECT_EQ(PhysicsWorld::BodyCount(), 3) << "the tray and the two posts";
  log_.clear();
  Destroy(a);
  Frames(2);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(PhysicsWorld::BodyCount(), 3);
  tray->transform()->SetPosition({0, 1});  // b 0.8 above postB
  Frames(2);
  EXPECT_EQ(log_, (Log_{"b-postB", "postB-b"}));
  Destroy(b);
  Frames(1);
  EXPECT_EQ(PhysicsWorld::BodyCount(), 3) << "the tray and the two posts";
}

// A kinematic body made dynamic carries its triggers itself from then on: they fall with it,
// keeping the pairs they had.
TEST_F(CarriedTriggers, KinematicMadeDynamicTakesItsTriggersAlong) {
  GameObject* tray = Tray(kTrayKinds[1], false);
  GameObject* fruit = Circle("fruit", {0, 0}, 0.3f, tray->transform());
  Circle("post", {0, 0.2f}, 0.2f);
  Frames(2);
  ASSERT_EQ(log_, (Log_{"fruit+post", "post+fruit"}));
  log_.clear();
  tray->GetComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Dynamic;
  Frames(30);
  EXPECT_LT(fruit->transform()->Position().y, -0.5f);
  EXPECT_EQ(log_, (Log_{"fruit-post", "post-fruit"}));
  EXPECT_EQ(PhysicsWorld::BodyCount(), 2) << "the dynamic tray and the post: no carrier left";
}

// Two trays' fruit meet each other (neither is in Box2D), and a tray's fruit meet solids of other
// bodies but not its own body's.
TEST_F(CarriedTriggers, FruitOfTwoTraysMeetAndATraysOwnSolidIsNotMet) {
  GameObject* left = Tray(kTrayKinds[1], false);
  GameObject* right = Tray(kTrayKinds[1], false);
  right->transform()->SetPosition({2, 0});
  Circle("a", {0.5f, 0}, 0.3f, left->transform());
  Circle("b", {-0.5f, 0}, 0.3f, right->transform());  // 1.0 from a: apart
  GameObject* rim = Circle("rim", {0.5f, 0.2f}, 0.2f, left->transform());
  rim->GetComponent<CircleCollider2D>()->isTrigger = false;  // a solid of the left tray, under a
  Frames(2);
  EXPECT_TRUE(log_.empty());
  right->transform()->SetPosition({1.5f, 0});  // b at 1.0, 0.5 from a
  Frames(2);
  EXPECT_EQ(log_, (Log_{"a+b", "b+a"}));
  right->transform()->SetPosition({3, 0});
  Frames(2);
  EXPECT_EQ(log_, (Log_{"a+b", "b+a", "a-b", "b-a"}));
}

// A tray carrying triggers of different layers: each meets only what its own layer and mask let
// it meet, whatever the others would meet (a post in the mask of one and the layer of the other
// meets neither), fruit of another tray included; and each hears its partners leave once
// nothing is near any more.
TEST_F(CarriedTriggers, EachCarriedTriggerKeepsItsOwnLayers) {
  PhysicsWorld::gravity = {0, 0};
  auto layered = [](GameObject* o, uint16_t layer, uint16_t mask) {
    auto* area = o->GetComponent<CircleCollider2D>();
    area->layer = layer;
    area->layerMask = mask;
    return o;
  };
  GameObject* tray = Tray(kTrayKinds[1], false);
  layered(Circle("a", {0, 0.1f}, 0.3f, tray->transform()), 2, 4);
  layered(Circle("b", {0, -0.1f}, 0.3f, tray->transform()), 8, 16);
  GameObject* other = Tray(kTrayKinds[1], false);
  layered(Circle("c", {0.3f, 0}, 0.2f, other->transform()), 16, 8);  // meets b only
  GameObject* p = layered(Circle("p", {0, 0}, 0.2f), 4, 2);          // meets a only
  GameObject* q = layered(Circle("q", {0, 0}, 0.2f), 4, 8);          // in a's mask, b's layer: neither
  Frames(2);
  std::sort(log_.begin(), log_.end());
  EXPECT_EQ(log_, (Log_{"a+p", "b+c", "c+b", "p+a"}));
  log_.clear();
  for (GameObject* o : {p, q, other}) o->transform()->SetPosition({10, 10});
  Frames(2);
  std::sort(log_.begin(), log_.end());
  EXPECT_EQ(log_, (Log_{"a-p", "b-c", "c-b", "p-a"}));
}

// The play field's boundary on a static body (a carried box, upright or turned): a body falling
// from inside it out through its floor is heard leaving once, and one passing by outside is never
// heard.
TEST_F(CarriedTriggers, AFieldOnAStaticBodySeesABodyFallOutOnce) {
  for (float turn : {0.0f, 30.0f}) {
    SCOPED_TRACE("field turned " + std::to_string(turn));
    log_.clear();
    GameObject* field = Box("field", {0, 0}, {4, 4});
    field->transform()->SetRotation(turn);
    field->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
    GameObject* inside = Circle("inside", {0, 0}, 0.2f);
    inside->AddComponent<Rigidbody2D>();
    GameObject* outside = Circle("outside", {6, 0}, 0.2f);
    outside->AddComponent<Rigidbody2D>();
    Frames(100);
    ASSERT_LT(inside->transform()->Position().y, -4.0f);
    EXPECT_EQ(log_, (Log_{"field+inside", "inside+field", "field-inside", "inside-field"}));
    Destroy(field);
    Destroy(inside);
    Destroy(outside);
    Frames(1);
  }
}

// A kinematic tray moved far in one step by code carries its small fruit over an area between
// two steps: the sweep reports the pair, as it does for any fast mover.
TEST_F(CarriedTriggers, FruitOfATrayMovedFastAreSwept) {
  GameObject* tray = Tray(kTrayKinds[1], false);
  tray->transform()->SetPosition({0, -1});
  Circle("fruit", {0, 0}, 0.05f, tray->transform());
  Circle("post", {0, 0}, 0.1f);
  Frames(1);
  tray->AddComponent<Mover>()->velocity = {0, 40};  // 0.8 a step: below the post, then above it
  Frames(3);
  ASSERT_GT(tray->transform()->Position().y, 0.5f);
  EXPECT_EQ(log_, (Log_{"fruit+post", "post+fruit", "fruit-post", "post-fruit"}));
}

// ---- sweeping ----

using Sweeping = PhysicsTest;

struct SweepCase {
  float speed;   // world units per second, straight up
  float startY;  // where the mover's centre starts
  Log_ expected;
};

// A 0.1-wide mover crossing a 0.2-wide area: at 40 units per second it moves 0.8 per step, so it
// stands below the area at one step and above it at the next.
TEST_F(Sweeping, FastMoverCrossingWithinOneStepReportsEnterThenLeave) {
  const SweepCase cases[] = {
      {40.0f, -0.5f, {"mover+fruit", "fruit+mover", "mover-fruit", "fruit-mover"}},
      {40.0f, -0.33f, {"mover+fruit", "fruit+mover", "mover-fruit", "fruit-mover"}},
      {15.0f, -1.0f, {"mover+fruit", "fruit+mover", "mover-fruit", "fruit-mover"}},
      {25.0f, -0.7f, {"mover+fruit", "fruit+mover", "mover-fruit", "fruit-mover"}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + " from " + std::to_string(c.startY));
    log_.clear();
    GameObject* mover = Circle("mover", {0, c.startY}, 0.05f);
    GameObject* fruit = Circle("fruit", {0, 0}, 0.1f);
    Frames(1);
    mover->AddComponent<Mover>()->velocity = {0, c.speed};
    Frames(20);
    EXPECT_EQ(log_, c.expected);
    Destroy(mover);
    Destroy(fruit);
    Frames(1);
  }
}

// The same for bodies Box2D moves: a flung half crossing a small area between two steps, an area
// of its own or a fruit its tray carries (tested by the physics layer, not Box2D), also when the
// half's collider stands off its body's centre, so only the shape's reach puts it on the fruit.
TEST_F(Sweeping, FastDynamicBodyCrossingWithinOneStepReportsEnterThenLeave) {
  PhysicsWorld::gravity = {0, 0};
  const struct {
    const char* what;
    bool solid, carried;
    float offsetX;  // of the collider on its body: the body itself flies that far to the side
  } cases[] = {{"trigger body", false, false, 0.0f},        {"solid body", true, false, 0.0f},
               {"solid, carried fruit", true, true, 0.0f},  {"trigger, carried fruit", false, true, 0.0f},
               {"solid, off its centre", true, true, 0.6f}, {"trigger, off its centre", false, true, 0.6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    GameObject* tray = c.carried ? Tray(kTrayKinds[1], false) : nullptr;
    GameObject* fruit = Circle("fruit", {0, 0}, 0.1f, tray ? tray->transform() : nullptr);
    GameObject* half = Circle("half", {-c.offsetX, -1.0f}, 0.05f);
    auto* collider = half->GetComponent<CircleCollider2D>();
    collider->isTrigger = !c.solid;
    collider->offset = {c.offsetX, 0};
    half->AddComponent<Rigidbody2D>()->SetVelocity({0, 40});  // 0.8 a step: below, then above
    Frames(10);
    ASSERT_GT(half->transform()->Position().y, 2.0f);
    EXPECT_EQ(log_, (Log_{"half+fruit", "fruit+half", "half-fruit", "fruit-half"}));
    Destroy(half);
    Destroy(tray ? tray : fruit);
    Frames(1);
  }
}

TEST_F(Sweeping, AreasCrossedInOneStepAreReportedInTheOrderMet) {
  GameObject* mover = Circle("mover", {0, -0.5f}, 0.05f);
  Box("first", {0, -0.2f}, {0.2f, 0.05f});
  Box("second", {0, 0.2f}, {0.2f, 0.05f});
  Frames(1);
  mover->AddComponent<Mover>()->velocity = {0, 50};  // 1 unit per step: both in one step
  Frames(1);
  Frames(1);
  EXPECT_EQ(log_, (Log_{"mover+first", "first+mover", "mover-first", "first-mover", "mover+second",
                        "second+mover", "mover-second", "second-mover"}));
}

TEST_F(Sweeping, SpinningMoverSweepsItsTurnToo) {
  // A long thin blade turning fast about its centre sweeps over an area beside it.
  GameObject* blade = Box("blade", {0, 0}, {2.0f, 0.05f});
  Circle("fruit", {0, 0.8f}, 0.05f);
  Frames(1);
  blade->transform()->SetRotation(60);  // not yet over the fruit at 90 degrees
  Frames(1);
  EXPECT_TRUE(log_.empty());
  blade->transform()->SetRotation(120);  // past it
  Frames(1);
  EXPECT_EQ(log_, (Log_{"blade+fruit", "fruit+blade", "blade-fruit", "fruit-blade"}));
}

TEST_F(Sweeping, JumpBackToTheReadyPoseIsNotASweep) {
  // A weapon put back at the bottom of the screen from above it passes no fruit on the way.
  GameObject* weapon = Circle("weapon", {0, 6}, 0.1f);
  Circle("fruit", {0, 1}, 0.3f);
  Frames(2);
  weapon->transform()->SetPosition({0, -4});
  Frames(2);
  EXPECT_TRUE(log_.empty());
}

// ---- lifecycle ----

using TriggerLifecycle = PhysicsTest;

class ExitOnly : public ComponentOf<ExitOnly> {
 public:
  int exits = 0;
  void OnTriggerExit2D(Collider2D* /*other*/) override { ++exits; }
};
class Quiet : public ComponentOf<Quiet> {};
// Derives from a component without going through ComponentOf itself.
class Heir : public Quiet {
 public:
  int enters = 0;
  void OnTriggerEnter2D(Collider2D* /*other*/) override { ++enters; }
};

// Components whose class keeps the empty callbacks are passed over; a class that has either one,
// or inherits from a component class without ComponentOf, is called.
TEST_F(TriggerLifecycle, EveryComponentWithATriggerCallbackHearsIt) {
  GameObject* a = Circle("A", {-2, 0}, 0.2f);
  a->AddComponent<Mover>()->velocity = {5, 0};
  auto* exitOnly = a->AddComponent<ExitOnly>();
  a->AddComponent<Quiet>();
  auto* heir = a->AddComponent<Heir>();
  Circle("B", {0, 0}, 0.2f);
  Frames(60);
  EXPECT_EQ(log_, (Log_{"A+B", "B+A", "A-B", "B-A"}));
  EXPECT_EQ(exitOnly->exits, 1);
  EXPECT_EQ(heir->enters, 1);
}

TEST_F(TriggerLifecycle, InactiveObjectsHearNothingAndEnterWhenActivated) {
  GameObject* a = Circle("A", {0, 0}, 0.5f);
  GameObject* b = Circle("B", {0.3f, 0}, 0.5f);
  b->SetActive(false);
  Frames(3);
  EXPECT_TRUE(log_.empty());
  b->SetActive(true);
  Frames(2);
  EXPECT_EQ(log_, (Log_{"A+B", "B+A"}));
  (void)a;
}

// As in the engine the game was designed on, a disabled behaviour still hears its object's
// contacts: only the object's activity and the collider's own enabled state count.
TEST_F(TriggerLifecycle, DisabledBehaviourStillHearsItsObjectsContacts) {
  GameObject* a = Circle("A", {0, 0}, 0.5f);
  a->GetComponent<TriggerLog>()->SetEnabled(false);
  Circle("B", {0.3f, 0}, 0.5f);
  Frames(2);
  EXPECT_EQ(log_, (Log_{"A+B", "B+A"}));
}

TEST_F(TriggerLifecycle, InactiveParentSilencesChildArea) {
  GameObject* parent = GameObject::Create("parent");
  Circle("child", {0, 0}, 0.5f, parent->transform());
  parent->SetActive(false);
  Circle("other", {0, 0}, 0.5f);
  Frames(3);
  EXPECT_TRUE(log_.empty());
}

// Disabling or deactivating a touching collider reports no leave to either side (the game's
// boundary only wants leaves of things that really moved out); enabling it again enters again.
TEST_F(TriggerLifecycle, DisableAndDeactivateReportNoLeave) {
  GameObject* a = Circle("A", {0, 0}, 0.5f);
  GameObject* b = Circle("B", {0.3f, 0}, 0.5f);
  Frames(2);
  ASSERT_EQ(log_, (Log_{"A+B", "B+A"}));
  log_.clear();
  b->GetComponent<CircleCollider2D>()->SetEnabled(false);
  Frames(3);
  EXPECT_TRUE(log_.empty());
  b->GetComponent<CircleCollider2D>()->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(log_, (Log_{"A+B", "B+A"}));
  log_.clear();
  a->SetActive(false);
  Frames(3);
  EXPECT_TRUE(log_.empty());
}

TEST_F(TriggerLifecycle, DestroyedColliderReportsNoLeave) {
  Circle("A", {0, 0}, 0.5f);
  GameObject* b = Circle("B", {0.3f, 0}, 0.5f);
  Frames(2);
  log_.clear();
  Destroy(b);
  Frames(3);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(PhysicsWorld::BodyCount(), 1);
}

// Callbacks that destroy or deactivate objects in the middle of delivery: the step's remaining
// events to those objects are dropped, later steps never mention them, nothing dangles.
TEST_F(TriggerLifecycle, CallbacksThatDestroyOrDeactivateDoNotCrash) {
  GameObject* weapon = Circle("weapon", {0, -1}, 0.1f);
  GameObject* f1 = Circle("f1", {0, 0}, 0.2f);
  GameObject* f2 = Circle("f2", {-0.2f, 1}, 0.15f);
  GameObject* f3 = Circle("f3", {0.2f, 1}, 0.15f);  // entered in the same step as f2
  Circle("f4", {0, 2.5f}, 0.2f);
  f1->GetComponent<TriggerLog>()->onEvent = [f1](Collider2D*, bool enter) {
    if (enter) Destroy(f1);
  };
  f2->GetComponent<TriggerLog>()->onEvent = [f2, f3](Collider2D*, bool enter) {
    if (enter) {
      f2->SetActive(false);
      f3->SetActive(false);
    }
  };
  weapon->GetComponent<TriggerLog>()->onEvent = [weapon](Collider2D* other, bool enter) {
    if (enter && other->gameObject()->name == "f4") Destroy(weapon);
  };
  Frames(1);
  weapon->AddComponent<Mover>()->velocity = {0, 25};
  Frames(30);
  auto has = [&](const char* line) { return std::find(log_.begin(), log_.end(), line) != log_.end(); };
  EXPECT_TRUE(has("f1+weapon"));
  EXPECT_TRUE(has("f2+weapon"));
  EXPECT_TRUE(has("weapon+f4"));
  for (const char* never : {"weapon-f1", "f1-weapon", "weapon-f2", "f2-weapon", "weapon-f3", "f3-weapon",
                            "weapon-f4", "f4-weapon"})
    EXPECT_FALSE(has(never)) << never;
  auto f2Line = std::find(log_.begin(), log_.end(), "f2+weapon");
  for (auto it = f2Line; it != log_.end(); ++it) EXPECT_EQ(it->find("f3"), std::string::npos) << *it;
  EXPECT_EQ(PhysicsWorld::BodyCount(), 1) << "only f4 is left";
}

TEST_F(TriggerLifecycle, ObjectsCreatedByCallbacksJoinAtTheNextStep) {
  GameObject* a = Circle("A", {0, -2}, 0.2f);
  Circle("B", {0, 0}, 0.2f);
  int spawned = 0;
  a->GetComponent<TriggerLog>()->onEvent = [&](Collider2D* other, bool enter) {
    if (enter && other->gameObject()->name == "B" && spawned++ == 0) Circle("spawn", {0, 0}, 0.5f);
  };
  Frames(1);
  a->AddComponent<Mover>()->velocity = {0, 5};
  Frames(60);
  EXPECT_EQ(spawned, 1);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "spawn+B"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "A-spawn"), log_.end());
}

}  // namespace
