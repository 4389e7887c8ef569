// Physics tests run on a headless engine: objects from GameObject::Create, frames of exactly one
// fixed step, and a component that writes down every enter and leave it hears.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "tests/platform/core/engine_fixture.h"

// Writes "<own object>+<other object>" on enter and "<own object>-<other object>" on leave.
class TriggerLog : public ComponentOf<TriggerLog> {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider2D*, bool)> onEvent;  // runs after the line is written
  void OnTriggerEnter2D(Collider2D* other) override { Note(other, true); }
  void OnTriggerExit2D(Collider2D* other) override { Note(other, false); }
  void Note(Collider2D* other, bool enter) {
    if (log) log->push_back(gameObject()->name + (enter ? "+" : "-") + other->gameObject()->name);
    if (onEvent) onEvent(other, enter);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Get().SetFrameTime(0.02f);  // one fixed step per frame
    savedGravity_ = PhysicsWorld::gravity;
  }
  void TearDown() override {
    PhysicsWorld::gravity = savedGravity_;
    EngineTest::TearDown();
  }

  // `position` is local to `parent` when there is one.
  GameObject* Object(const std::string& name, Vec2 position, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition(position);
    o->AddComponent<TriggerLog>()->log = &log_;
    return o;
  }
  GameObject* Circle(const std::string& name, Vec2 position, float radius, Transform* parent = nullptr) {
    GameObject* o = Object(name, position, parent);
    o->AddComponent<CircleCollider2D>()->radius = radius;
    return o;
  }
  GameObject* Box(const std::string& name, Vec2 position, Vec2 size, Transform* parent = nullptr) {
    GameObject* o = Object(name, position, parent);
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  // Moves `o` by `velocity` world units per second every fixed step, like the weapon's mover.
  class Mover : public ComponentOf<Mover> {
   public:
    Vec2 velocity{0, 0};
    void FixedUpdate() override {
      transform()->SetPosition(transform()->Position() + velocity * Time::fixedDeltaTime);
    }
  };

  std::vector<std::string> log_;
  Vec2 savedGravity_;
};
