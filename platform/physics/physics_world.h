// The Box2D world behind colliders and bodies: fixed step, sweeping, queued trigger callbacks.
#pragma once
#include "platform/core/math.h"
#include "platform/core/run_local.h"

class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
 public:
  // World gravity in units per second squared; read at every step.
  static inline RunLocal<Vec2> gravity{Vec2{0.0f, -9.81f}};
  // Step 2 of the frame, per fixed step: syncs areas from transforms, steps Box2D, writes
  // dynamic bodies back to transforms, then dispatches the queued enter/leave callbacks.
  // Colliders and bodies enabled since the last step (callbacks included) join at its start.
  static void Step(float dt);
  // Called by Collider2D::OnEnable; the collider's fixture is built at the next step.
  static void Register(Collider2D* c);
  // Called by Collider2D::OnDisable/OnDestroy. Reports no leave to either side of the pairs it
  // had (a collider switched off did not move out); undelivered events that name it are dropped.
  static void Unregister(Collider2D* c);
  // Called by Rigidbody2D::OnEnable; the body is built at the next step and its colliders move onto it.
  static void Register(Rigidbody2D* b);
  // Called by Rigidbody2D::OnDisable/OnDestroy; its colliders stay, as areas following their
  // transforms, and keep their pairs without a new enter.
  static void Unregister(Rigidbody2D* b);
  // Forgets every collider and body (engine shutdown); the components are left unregistered.
  static void Clear();
  // Box2D bodies in the world now: one per Rigidbody2D and one per collider with no body above it
  // (the triggers of a kinematic or static body are tested by the physics layer, not by Box2D).
  static int BodyCount();
};
