// A body the physics step moves: dynamic (gravity and forces), kinematic (moved by code) or static.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// The fields may be changed at any time; the physics step applies them before it runs (a
// kinematic body made dynamic and pushed in the same frame keeps the push). Moving the object's
// transform by code places the body there at the next step. Colliders on this object and on its
// children ride on the body, in the pose they had when they joined it (a turning kinematic tray
// carries its fruit), and are built again when their shape or world scale changes. Colliders
// carried by one body never meet each other.
class Rigidbody2D : public ComponentOf<Rigidbody2D> {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1.0f;    // multiplies PhysicsWorld::gravity
  float mass = 1.0f;            // kilograms; the shapes set the inertia in proportion
  float angularDrag = 0.05f;    // Box2D angular damping, per second
  float drag = 0.0f;            // Box2D linear damping, per second
  bool freezeRotation = false;  // no turning from contacts or torque

  // World units per second (0 while the object is inactive).
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  // Force: newtons applied through the next step. Impulse: changes the velocity by impulse / mass.
  // Ignored by bodies that are not dynamic, and while the object is inactive.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  // The same for turning: newton-metres, or an angular impulse.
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
    Handle& operator=(const Handle&) = delete;
  };
  Handle body;
};
