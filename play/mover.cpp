// Straight-up flight of a thrown weapon.
#include "play/mover.h"

#include "platform/core/engine.h"
#include "platform/core/frame_trace.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

void Mover::Start() {
  isActive = false;
  collided = false;
}

void Mover::Update() {
  updatedFrame_ = Time::frameCount;
  if (isActive) Climb();
}

void Mover::Launch() {
  isActive = true;
  launched_ = true;
  if (Engine::Get().InFrame() && updatedFrame_ == Time::frameCount) Climb();
}

void Mover::Climb() {
  if (launched_) FrameTrace::Mark("weapon-moved");  // for the click-to-motion benchmark
  launched_ = false;
  Vec2 p = transform()->Position();
  transform()->SetPosition({p.x, p.y + moveSpeed * Time::deltaTime});
}
