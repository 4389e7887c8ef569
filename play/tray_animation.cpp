// A new tray grows from nothing to full size.
#include "play/tray_animation.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

// Shrunk at once, so the frame in which the tray is created never shows it full size.
void TrayAnimation::Awake() { transform()->SetLocalScale({0.0f, 0.0f}); }

void TrayAnimation::Start() { StartCoroutine(Grow()); }

Routine TrayAnimation::Grow() {
  ratio = 0.0f;
  transform()->SetLocalScale({0.0f, 0.0f});
  while (ratio < 1.0f) {
    co_await NextFrame{};
    ratio = std::min(1.0f, ratio + speed * Time::deltaTime);
    transform()->SetLocalScale({ratio, ratio});
  }
}
