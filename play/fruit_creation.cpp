// Fruit on a tray's slots, and the bonus stage's launchers.
#include "play/fruit_creation.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "play/game_controller.h"
#include "play/play_layers.h"
#include "play/player_record.h"

namespace {
// Launcher timing, seconds of real time (both ends included).
constexpr float kFirstLaunchMin = 0.5f;
constexpr float kFirstLaunchMax = 1.5f;
constexpr float kNextLaunchMin = 1.0f;
constexpr float kNextLaunchMax = 3.0f;
// Spread of the upward launch force around powerForce.y.
constexpr float kLaunchSpread = 50.0f;
}  // namespace

void FruitCreation::Start() {
  if (isAuto) StartCoroutine(AutoCreate());
}

GameObject* FruitCreation::TemplateFor(int kind) {
  if (candidates.empty()) return nullptr;
  int last = static_cast<int>(candidates.size()) - 1;
  if (kind < 0 || kind > last) {
    if (!loggedBadKind_) {
      loggedBadKind_ = true;
      Log::Error("Fruit kind " + std::to_string(kind) + " has no template (0-" + std::to_string(last) +
                 "); the level recipe in the player record is out of range");
    }
    kind = kind < 0 ? 0 : last;
  }
  return candidates[kind];
}

void FruitCreation::CreateFruit(const std::vector<int>& fruit) {
  if (fruit.empty()) return;
  Transform* slots = transform();
  for (int k = 0; k < slots->ChildCount(); ++k)
    if (GameObject* tmpl = TemplateFor(fruit[k % fruit.size()])) {
      GameObject* placed = Instantiate(tmpl, slots->GetChild(k));
      // A tray's fruit stays inside the field: it meets the weapon, not the boundary. Its shape is
      // built at the next step, so the layer set now is the one it joins with.
      for (Collider2D* area : placed->GetComponents<Collider2D>()) {
        area->layer = PlayLayers::kTrayFruit;
        area->layerMask = PlayLayers::kTrayFruitMeets;
      }
    }
}

Routine FruitCreation::AutoCreate() {
  std::vector<int> owned = GameController::fruitOwned;
  co_await WaitForSecondsRealtime{Random::RangeFloat(kFirstLaunchMin, kFirstLaunchMax)};
  LaunchFruit(owned);
  co_await WaitForSecondsRealtime{Random::RangeFloat(kNextLaunchMin, kNextLaunchMax)};
  for (;;) {
    LaunchFruit(owned);
    co_await NextFrame{};
    co_await WaitForSecondsRealtime{Random::RangeFloat(kNextLaunchMin, kNextLaunchMax)};
  }
}

void FruitCreation::LaunchFruit(const std::vector<int>& owned) {
  int kind = 0;
  if (!owned.empty()) kind = owned[Random::RangeInt(0, static_cast<int>(owned.size()) - 1)];
  GameObject* tmpl = TemplateFor(kind);
  if (!tmpl) return;
  GameObject* fruit = Instantiate(tmpl, transform()->Position(), 0.0f, nullptr);
  auto* body = fruit->GetComponent<Rigidbody2D>();
  if (!body) body = fruit->AddComponent<Rigidbody2D>();
  body->bodyType = RigidbodyType2D::Dynamic;
  body->AddForce(
      {powerForce.x, Random::RangeFloat(powerForce.y - kLaunchSpread, powerForce.y + kLaunchSpread)});
}
