// Transforms: world values through a chain of parents, re-parenting with and without keeping the
// world pose, sibling order and the checks that protect the tree.
#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include "tests/platform/core/engine_fixture.h"

namespace {
using Transforms = EngineTest;

void ExpectNear(Vec2 a, Vec2 b) {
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

  ExpectNear(fruit->transform()->Position(), {0, 3});
  EXPECT_FLOAT_EQ(fruit->transform()->Rotation(), 120);
  ExpectNear(fruit->transform()->LossyScale(), {2, 2});
  ExpectNear(tray->transform()->InverseTransformPoint(fruit->transform()->Position()), {1, 0});

  fruit->transform()->SetPosition({-4, 1});  // world (-4, 1) is local (0, 2) of the turned, scaled tray
  ExpectNear(fruit->transform()->LocalPosition(), {0, 2});
  fruit->transform()->SetRotation(0);
  EXPECT_FLOAT_EQ(fruit->transform()->LocalRotation(), -90);

  tray->transform()->Rotate(90);  // the child turns with its parent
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
      ExpectNear(o->transform()->LossyScale(), {1, 1});
    } else {
      ExpectNear(o->transform()->LocalPosition(), {1, 1});
      ExpectNear(o->transform()->Position(), {7, 2});
    }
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
  root->transform()->SetParent(child->transform());
  root->transform()->SetParent(root->transform());
  EXPECT_EQ(root->transform()->Parent(), nullptr);
  EXPECT_EQ(child->transform()->Parent(), root->transform());

  GameObject* off = GameObject::Create(GameObject::Def{.name = "off", .active = false});
  child->AddComponent<Recorder>(&log, "child");
  log.clear();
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
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(p->transform()->Find("b"), b->transform());
  EXPECT_EQ(p->transform()->Find("zz"), nullptr);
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
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(loose.transform()->Parent(), nullptr);
  EXPECT_EQ(parent->transform()->ChildCount(), 0);
}
}  // namespace
