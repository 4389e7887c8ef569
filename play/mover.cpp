// Straight-up flight of a thrown weapon.
#include "play/mover.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

void Mover::Start() {
  isActive = false;
  collided = false;
}

void Mover::Update() {
  if (!isActive) return;
  Vec2 p = transform()->Position();
  // Scaling by deltaTime keeps the speed independent of frame rate: 24 units per second over 0.02
  // seconds moves 0.48.
  transform()->SetPosition({p.x, p.y + moveSpeed * Time::deltaTime});
}
