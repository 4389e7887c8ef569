// Steady turning.
#include "play/revolving.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

// Turns by speed times frame time, so frame rate doesn't matter.
void Revolving::Update() { transform()->Rotate(speed * Time::deltaTime); }
