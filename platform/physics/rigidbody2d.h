// A body the physics step moves: dynamic (gravity and forces), kinematic (moved by code) or static.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1.0f;
  float mass = 1.0f;
  float angularDrag = 0.05f;
  float drag = 0.0f;
  bool freezeRotation = false;

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Rigidbody2D() override;

  // The physics world's handle while registered; a copy made by Instantiate starts without one.
  struct Handle {
    void* ptr = nullptr;
    Handle() = default;
    Handle(const Handle&) {}
    Handle& operator=(const Handle&) { return *this; }
  };
  Handle body;
};
