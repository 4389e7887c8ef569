// Holds the world rotation against turning parents.
#include "play/freeze.h"

#include "platform/core/game_object.h"

void Freeze::Start() { origin = transform()->Rotation(); }

void Freeze::LateUpdate() { transform()->SetRotation(originCoordinates ? 0.0f : origin); }
