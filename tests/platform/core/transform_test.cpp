// Transforms: world values through a chain of parents, re-parenting with and without keeping the
// world pose, sibling order, the checks that protect the tree, and the stamps that tell a reader
// whether anything up the chain changed.
#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include "tests/platform/core/engine_fixture.h"

namespace {
using Transforms = EngineTest;

void ExpectNear(Vec2 a, Vec2 b) {
  // Sines and cosines of right angles are not exact in floats, hence a tolerance and not equality.
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST_F(Transforms, WorldValuesComposeAlongTheChain) {
  GameObject* tray = GameObject::Create("tray");
  tray->transform()->SetLocalPosition({0, 1});
  tray->transform()->SetLocalRotation(90);
  tray->transform()->SetLocalScale({2, 2});
  GameObject* fruit = GameObject::Create("fruit", tray->transform());
  fruit->transform()->SetLocalPosition({1, 0});
  fruit->transform()->SetLocalRotation(30);

  // Local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by the tray's
  // (0, 1) to (0, 3).
  ExpectNear(fruit->transform()->Position(), {0, 3});
  EXPECT_FLOAT_EQ(fruit->transform()->Rotation(), 120);
  ExpectNear(fruit->transform()->LossyScale(), {2, 2});
  // The same steps backwards: subtracting (0, 1) gives (0, 2), turning by -90 gives (2, 0) and
  // halving gives (1, 0).
  ExpectNear(tray->transform()->InverseTransformPoint(fruit->transform()->Position()), {1, 0});

  fruit->transform()->SetPosition({-4, 1});  // world (-4, 1) is local (0, 2) of the turned, scaled tray
  // Relative to the tray the point is (-4, 0); turned by -90 that is (0, 4), and halved (0, 2).
  ExpectNear(fruit->transform()->LocalPosition(), {0, 2});
  fruit->transform()->SetRotation(0);
  // World rotation 0 under a parent turned by 90 needs a local -90.
  EXPECT_FLOAT_EQ(fruit->transform()->LocalRotation(), -90);

  tray->transform()->Rotate(90);  // the child turns with its parent
  // The tray now stands at 180 degrees: local (0, 2) is scaled to (0, 4), turned to (0, -4) and
  // moved by (0, 1) to (0, -3).
  ExpectNear(fruit->transform()->Position(), {0, -3});
}

TEST_F(Transforms, SetParentKeepsOrDropsTheWorldPose) {
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition({5, 0});
  a->transform()->SetLocalScale({2, 2});
  for (bool keep : {true, false}) {
    GameObject* o = GameObject::Create("o");
    o->transform()->SetPosition({1, 1});
    o->transform()->SetParent(a->transform(), keep);
    EXPECT_EQ(o->transform()->Parent(), a->transform());
    EXPECT_EQ(a->transform()->ChildCount(), 1);
    if (keep) {
      ExpectNear(o->transform()->Position(), {1, 1});
      // Keeping the world scale at 1 under a parent scaled by 2 means the local scale has to
      // become 0.5.
      ExpectNear(o->transform()->LossyScale(), {1, 1});
    } else {
      ExpectNear(o->transform()->LocalPosition(), {1, 1});
      // The local values stay as they were and are now read through the parent: (1, 1) times 2
      // plus (5, 0) is (7, 2).
      ExpectNear(o->transform()->Position(), {7, 2});
    }
    // Detaching leaves the parent without children, so the second pass can again expect a count of
    // 1.
    o->transform()->SetParent(nullptr);
    EXPECT_EQ(a->transform()->ChildCount(), 0);
    EXPECT_EQ(o->transform()->Parent(), nullptr);
    Destroy(o);
    Frames(1);
  }
}

TEST_F(Transforms, SetParentRefusesCyclesAndMovesActivation) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform());
  Log::SetQuiet(true);
  // This would close a loop from root to child and back, and any walk up the parents would never
  // end. The next line tries the shortest loop, an object under itself. Both must leave the tree
  // as it is.
  root->transform()->SetParent(child->transform());
  root->transform()->SetParent(root->transform());
  EXPECT_EQ(root->transform()->Parent(), nullptr);
  EXPECT_EQ(child->transform()->Parent(), root->transform());

  GameObject* off = GameObject::Create(GameObject::Def{.name = "off", .active = false});
  child->AddComponent<Recorder>(&log, "child");
  // Removes what adding the component logged, so only the effects of re-parenting remain.
  log.clear();
  // The child's own active flag is untouched; it goes off because a parent above it is inactive.
  // Back at the root it comes on again, with OnEnable but no second Awake.
  child->transform()->SetParent(off->transform());
  EXPECT_EQ(log, (EventLog{"child:OnDisable"}));
  child->transform()->SetParent(nullptr);
  EXPECT_EQ(log, (EventLog{"child:OnDisable", "child:OnEnable"}));
}

TEST_F(Transforms, SiblingOrderAndChildLookups) {
  GameObject* p = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", p->transform());
  GameObject* b = GameObject::Create("b", p->transform());
  GameObject* c = GameObject::Create("c", p->transform());
  // Joins the child names in sibling order, so each move can be checked as one short string.
  auto names = [&] {
    std::string s;
    for (int i = 0; i < p->transform()->ChildCount(); ++i)
      s += p->transform()->GetChild(i)->gameObject()->name;
    return s;
  };
  EXPECT_EQ(names(), "abc");
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  c->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "abc");
  a->transform()->SetSiblingIndex(99);  // clamped
  EXPECT_EQ(names(), "bca");
  // Index 99 ended up as 2, the last place among three children.
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(p->transform()->Find("b"), b->transform());
  EXPECT_EQ(p->transform()->Find("zz"), nullptr);
  // With three children, 3 is the first index past the end; it and -1 give null instead of reading
  // out of bounds.
  EXPECT_EQ(p->transform()->GetChild(3), nullptr);
  EXPECT_EQ(p->transform()->GetChild(-1), nullptr);
  EXPECT_TRUE(b->transform()->IsChildOf(p->transform()));
  EXPECT_FALSE(p->transform()->IsChildOf(b->transform()));
}
TEST_F(Transforms, ObjectsOutsideTheSceneTreeCannotBeReparented) {
  GameObject loose(GameObject::Def{.name = "loose"});  // owned here, not by a scene
  GameObject* parent = GameObject::Create("parent");
  int errors = 0;
  Log::SetSink([&](bool isError, std::string_view) { errors += isError; });
  loose.transform()->SetParent(parent->transform());
  Log::SetSink({});
  // The refusal is logged once and changes neither side: the object gets no parent and the other
  // no child.
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(loose.transform()->Parent(), nullptr);
  EXPECT_EQ(parent->transform()->ChildCount(), 0);
}
// Each change of a grandparent, a parent or the object itself is seen by the object's stamps;
// its own turns and scale leave its world position, nothing of a sibling or a child reaches it.
TEST_F(Transforms, StampsSeeEveryChangeUpTheChainAndNothingElse) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. The
    // arguments are the grandparent, the parent, the object under test, its sibling and an
    // unrelated object.
    void (*change)(Transform& top, Transform& parent, Transform& self, Transform& sibling, Transform& other);
    // `changed` expects any change of the world pose to be seen, `positionChanged` only one that
    // can move the world position.
    bool changed, positionChanged;
  };
  const Case cases[] = {
      {"nothing", [](Transform&, Transform&, Transform&, Transform&, Transform&) {}, false, false},
      {"own position",
       [](Transform&, Transform&, Transform& t, Transform&, Transform&) {
         t.SetPosition({1, 2});
       },
       true, true},
      {"own turn", [](Transform&, Transform&, Transform& t, Transform&, Transform&) { t.Rotate(5); }, true,
       false},
      {"own rotation set",
       [](Transform&, Transform&, Transform& t, Transform&, Transform&) { t.SetRotation(30); }, true, false},
      {"own scale",
       [](Transform&, Transform&, Transform& t, Transform&, Transform&) {
         t.SetLocalScale({2, 2});
       },
       true, false},
      {"parent turn", [](Transform&, Transform& p, Transform&, Transform&, Transform&) { p.Rotate(5); }, true,
       true},
      {"parent scale",
       [](Transform&, Transform& p, Transform&, Transform&, Transform&) {
         // Self sits at (1, 0) below the parent, so doubling the parent's x scale moves it from
         // world x 2 to 3.
         p.SetLocalScale({2, 1});
       },
       true, true},
      {"grandparent move",
       [](Transform& g, Transform&, Transform&, Transform&, Transform&) {
         // Two levels up, so the check has to follow the whole chain and not just the direct
         // parent.
         g.SetLocalPosition({0, 1});
       },
       true, true},
      {"re-parented",
       [](Transform&, Transform&, Transform& t, Transform&, Transform& other) { t.SetParent(&other, false); },
       true, true},
      {"sibling moved",
       [](Transform&, Transform&, Transform&, Transform& s, Transform&) {
         // Shares the parent with self but lies beside its chain, so neither answer may change.
         s.SetPosition({4, 4});
       },
       false, false},
      {"elsewhere moved", [](Transform&, Transform&, Transform&, Transform&, Transform& o) { o.Rotate(90); },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets new objects, so a change made by one case cannot count for the next.
    GameObject* top = GameObject::Create("top");
    GameObject* parent = GameObject::Create("parent", top->transform());
    // The offsets here and on self put self at world (2, 0), away from both pivots. Without them a
    // turn or scale of the parent would not move it at all.
    parent->transform()->SetLocalPosition({1, 0});
    GameObject* self = GameObject::Create("self", parent->transform());
    self->transform()->SetLocalPosition({1, 0});
    GameObject* sibling = GameObject::Create("sibling", parent->transform());
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({5, 5});
    // Taken after the setup, so that positioning and parenting the objects lie before the stamp
    // and only the case's own change lies after it.
    const uint64_t stamp = Transform::Stamp();
    c.change(*top->transform(), *parent->transform(), *self->transform(), *sibling->transform(),
             *other->transform());
    EXPECT_EQ(self->transform()->ChangedSince(stamp), c.changed);
    EXPECT_EQ(self->transform()->PositionChangedSince(stamp), c.positionChanged);
    Destroy(top);
    Destroy(other);
  }
}

// A widget's place follows its own fields (anchors, anchored position), set without a setter.
TEST_F(Transforms, AWidgetsTransformAlwaysCountsAsChanged) {
  GameObject* w = GameObject::Create(GameObject::Def{.name = "widget", .ui = true});
  const uint64_t stamp = Transform::Stamp();
  // Nothing was changed since the stamp, yet both answers are true: code that caches by stamps has
  // to work out a widget's place anew each time.
  EXPECT_TRUE(w->transform()->ChangedSince(stamp));
  EXPECT_TRUE(w->transform()->PositionChangedSince(stamp));
}

}  // namespace
