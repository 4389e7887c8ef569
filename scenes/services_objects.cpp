// The services' part of the game scene: the bridge object that survives scene loads. The
// services have no art of their own.
#include "platform/core/game_object.h"
#include "scenes/game_scene_parts.h"
#include "services/bridge/bridge_controller.h"

void ListServicesArt(std::vector<ArtItem>& /*out*/) {}

void BuildServices(GameSceneRefs& /*refs*/) {
  // A reload of the game scene builds another one; its Awake finds the first and removes itself.
  GameObject* bridge = GameObject::Create("BridgeController");
  bridge->AddComponent<BridgeController>();
}
