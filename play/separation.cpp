// An unscored cut: the object gives way to its separated copy.
#include "play/separation.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"

void Separation::OnTriggerEnter2D(Collider2D* other) {
  if (cut_ || !other || other->gameObject()->tag != "Wepon") return;
  cut_ = true;
  if (objectSeparation) Instantiate(objectSeparation, transform()->Position(), 0.0f, nullptr);
  Destroy(gameObject(), 0.01f);
}
