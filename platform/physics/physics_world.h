// The Box2D world behind colliders and bodies: fixed step, sweeping, queued trigger callbacks.
#pragma once
#include "platform/core/math.h"

class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
 public:
  static inline Vec2 gravity{0.0f, -9.81f};
  // Step 2 of the frame, per fixed step: syncs areas from transforms, steps Box2D, writes
  // dynamic bodies back to transforms, then dispatches the queued enter/leave callbacks.
  static void Step(float dt);
  static void Register(Collider2D* c);
  static void Unregister(Collider2D* c);   // reports leave for each contact it had
  static void Register(Rigidbody2D* b);
  static void Unregister(Rigidbody2D* b);
  static void Clear();
  static int BodyCount();
};
