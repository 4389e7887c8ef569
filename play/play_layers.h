// Which of the play field's colliders meet. Only these pairs are reacted to: a weapon cuts whole
// fruit, and the boundary sees weapons, flying fruit and halves leave. Halves, and fruit among
// themselves, meet nothing but the boundary, and fruit held by a tray never leave it, so those
// pairs are never made.
#pragma once
#include <cstdint>

namespace PlayLayers {
constexpr uint16_t kDefault = 1;  // any collider left as it was built
constexpr uint16_t kWepon = 2;
constexpr uint16_t kFruit = 4;      // a whole fruit in flight (a launcher's)
constexpr uint16_t kTrayFruit = 8;  // a whole fruit on a tray's slot
constexpr uint16_t kHalf = 16;
constexpr uint16_t kBoundary = 32;

constexpr uint16_t kFruitMeets = kDefault | kWepon | kBoundary;
constexpr uint16_t kTrayFruitMeets = kDefault | kWepon;
constexpr uint16_t kHalfMeets = kDefault | kBoundary;
}  // namespace PlayLayers
