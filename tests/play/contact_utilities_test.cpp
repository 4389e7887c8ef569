// The small contact and utility components: unscored cuts, unpooled cut fruit, held rotation,
// timed removal and the click logger.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/event_system.h"
#include "play/destroy_by_time.h"
#include "play/freeze.h"
#include "play/fruit_cutting.h"
#include "play/fruit_separation.h"
#include "play/mover.h"
#include "play/separation.h"
#include "play/test_click.h"
#include "tests/play/stage_fixture.h"

class ContactUtilities : public StageFixture {
 protected:
  // An unpooled cut fruit template: two halves with bodies, as a Separation leaves behind.
  GameObject* MakeCuttingTemplate() {
    GameObject* t = GameObject::Create(GameObject::Def{.name = "Cutting", .active = false});
    auto* cutting = t->AddComponent<FruitCutting>();
    for (int h = 0; h < 2; ++h) {
      GameObject* half = GameObject::Create(GameObject::Def{.name = "Half", .parent = t->transform()});
      half->AddComponent<Rigidbody2D>();
      half->AddComponent<CircleCollider2D>()->radius = 0.1f;
      half->AddComponent<FruitSeparation>()->direction = h == 0 ? -1.0f : 1.0f;
      cutting->pieces[h] = half;
    }
    return t;
  }
};

TEST_F(ContactUtilities, AnUnscoredCutLeavesItsSeparatedCopyAndGoes) {
  SetAllStages({.tray = 7});  // four fruit: the throw can pass clear of the tray
  ASSERT_TRUE(StartLevelNow());
  HoldClear();
  GameObject* tmpl = MakeCuttingTemplate();
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({0.0f, -1.5f});  // between the weapon and the tray
  target->AddComponent<CircleCollider2D>()->radius = 0.3f;
  target->AddComponent<Separation>()->objectSeparation = tmpl;
  Ref<GameObject> ref(target);
  RunFrames(1);
  const int points = game()->currentPoint;
  game()->Play();
  ASSERT_TRUE(RunUntil([&] { return !ref; }, 1.0f));
  GameObject* left = GameObject::Find("Cutting");
  ASSERT_NE(left, nullptr);
  EXPECT_NEAR(left->transform()->Position().y, -1.5f, 0.3f);
  EXPECT_EQ(game()->currentPoint, points);  // nothing scored
  EXPECT_FALSE(game()->SelectedMover()->collided);
  // Its halves fly apart once, and it is gone when a half leaves the field.
  Ref<GameObject> leftRef(left);
  ASSERT_TRUE(RunUntil([&] { return !leftRef; }, 5.0f));
}

TEST_F(ContactUtilities, FreezeHoldsTheWorldRotationUnderATurningParent) {
  GameObject* parent = GameObject::Create("Turning");
  struct Case {
    bool originCoordinates;
    float expected;
  };
  for (const Case c : {Case{true, 0.0f}, Case{false, 30.0f}}) {
    GameObject* child = GameObject::Create("Held", parent->transform());
    child->transform()->SetRotation(30.0f);
    child->AddComponent<Freeze>()->originCoordinates = c.originCoordinates;
    RunFrames(1);  // it remembers its rotation when it starts
    for (int i = 0; i < 10; ++i) {
      parent->transform()->Rotate(7.0f);
      RunFrames(1);
      EXPECT_NEAR(Mathf::WrapAngle(child->transform()->Rotation() - c.expected), 0.0f, 1e-3f);
    }
    Destroy(child);
  }
}

TEST_F(ContactUtilities, TimedRemovalAndItsSceneEvent) {
  GameObject* a = GameObject::Create("Timed");
  a->AddComponent<DestroyByTime>()->waitTime = 0.5f;
  Ref<GameObject> ra(a);
  RunSeconds(0.4f);
  EXPECT_TRUE(ra);
  RunSeconds(0.2f);
  EXPECT_FALSE(ra);

  GameObject* b = GameObject::Create("Fake");
  auto* fake = b->AddComponent<DestroyByTime>();
  fake->waitTime = 100.0f;
  fake->fakeDestroy = true;
  RunFrames(1);
  fake->DestroyThis();
  EXPECT_FALSE(b->activeSelf());
}

TEST_F(ContactUtilities, TheClickLoggerWritesItsLine) {
  GameObject* w = GameObject::Create("Clicked");
  auto* click = w->AddComponent<TestClick>();
  PointerEvent e;
  click->OnPointerClick(e);
  EXPECT_TRUE(Logged("Native---- on click"));
}
