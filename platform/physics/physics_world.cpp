// PhysicsWorld's static interface, backed by the one PhysicsSystem.
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_system.h"

// Forwards each call unchanged to the object PhysicsSystem::Get() returns, keeping no state in
// between, so collider and body overloads end up sharing the same records and pending lists.
void PhysicsWorld::Step(float dt) { PhysicsSystem::Get().Step(dt); }
void PhysicsWorld::Register(Collider2D* c) { PhysicsSystem::Get().Register(c); }
void PhysicsWorld::Unregister(Collider2D* c) { PhysicsSystem::Get().Unregister(c); }
void PhysicsWorld::Register(Rigidbody2D* b) { PhysicsSystem::Get().Register(b); }
void PhysicsWorld::Unregister(Rigidbody2D* b) { PhysicsSystem::Get().Unregister(b); }
void PhysicsWorld::Clear() { PhysicsSystem::Get().Clear(); }
// Gives 0 while no Box2D world exists, so asking for the count does not create one.
int PhysicsWorld::BodyCount() { return PhysicsSystem::Get().BodyCount(); }
