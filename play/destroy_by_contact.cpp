// The play field's boundary: what happens to each kind of object that leaves it.
#include "play/destroy_by_contact.h"

#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "platform/physics/collider2d.h"
#include "platform/store/preference_store.h"
#include "play/fruit_cut.h"
#include "play/fruit_cutting.h"
#include "play/game_controller.h"
#include "play/mover.h"
#include "play/player_record.h"
#include "progression/cat_animation_manager.h"
#include "progression/sound_manager.h"

namespace {
// A whole fruit that left the field lingers this long (it may still be drawn at the edge).
constexpr float kFruitLeftDelay = 0.2f;
}  // namespace

void DestroyByContact::Start() {
  if (GameObject* central = GameObject::FindWithTag("GameController"))
    gameController = central->GetComponent<GameController>();
}

void DestroyByContact::OnTriggerExit2D(Collider2D* other) {
  if (!other) return;
  GameObject* object = other->gameObject();
  if (object->tag == "Wepon") {
    auto* mover = object->GetComponent<Mover>();
    // Only a flight ends here: a resting weapon that is hidden (its area switched off inside
    // the field) has not been thrown.
    if (!mover || !mover->isActive || !object->activeInHierarchy()) return;
    GameController* gc = gameController ? gameController : GameController::Instance;
    auto* cat = gc ? gc->GetComponent<CatAnimationManager>() : nullptr;
    if (mover->collided) {
      if (cat) cat->PlayHitAnim();
    } else {
      if (SoundManager::Instance) SoundManager::Instance->PlayMissedSound();
      if (cat) cat->PlayMissedAnim();
      if (PlayerRecord::IsOn(PlayerPrefs::GetString(PlayerRecord::kVibrate))) Device::Vibrate();
    }
    if (gc) gc->ResetWepon();
    mover->isActive = false;
    mover->collided = false;
    return;
  }
  if (object->tag == "Fruit") {
    Destroy(object, kFruitLeftDelay);
    return;
  }
  if (auto* pooled = object->GetComponentInParent<FruitCut>()) {
    pooled->ReturnThisToPool();
    return;
  }
  // An unpooled cut fruit is used once: it goes when a half leaves the field.
  if (auto* once = object->GetComponentInParent<FruitCutting>()) Destroy(once->gameObject());
}
