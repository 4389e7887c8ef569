// One half of a cut fruit.
#include "play/fruit_separation.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody2d.h"

// The draw can be 0, which leaves the half without spin.
void FruitSeparation::Start() { angle = static_cast<float>(Random::RangeInt(-5, 4)); }

void FruitSeparation::Update() {
  ApplyPending();
  transform()->Rotate(angle);
}

void FruitSeparation::FixedUpdate() { ApplyPending(); }

// Called from both update kinds; clearing the flag first lets whichever runs earlier apply the
// force, once only. Without a body the force is dropped.
void FruitSeparation::ApplyPending() {
  if (!hasPending_) return;
  hasPending_ = false;
  if (r2d) r2d->AddForce(pending_);
}

void FruitSeparation::OnCloned(const CloneMap& map) { r2d = map.MapAs(r2d); }

void FruitSeparation::Divide(int order, Vec2 force) {
  power = force;
  r2d = GetComponent<Rigidbody2D>();
  float x, y;
  // With the default forces, the wide throw draws x from -130 to 370 and y from 120 to 670; the
  // narrow one x from 0 to 100 and y from 130 to 430.
  if (order == 1) {
    x = Random::RangeFloat(force.x - 250.0f, force.x + 250.0f);
    y = Random::RangeFloat(force.y - 300.0f, force.y + 250.0f);
  } else {
    x = Random::RangeFloat(force.x - 40.0f, force.x + 60.0f);
    y = Random::RangeFloat(force.y - 200.0f, force.y + 100.0f);
  }
  pending_ = {direction * x, y};
  hasPending_ = true;
}
