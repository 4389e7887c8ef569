// Digests of a frame's draws and the search for a popup's full-screen veil.
#include "platform/render/draw_list.h"

#include <cstdint>
#include <cstring>

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  // 64-bit FNV-style step with a final avalanche per value: cheap and order-sensitive.
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0x100000001b3ULL;
}
// The float's bits (memcpy rather than std::bit_cast, which the web build's library lacks).
uint64_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

uint64_t DrawList::KeyOf(const DrawCommand& c) {
  const SpriteDraw& d = c.draw;
  uint64_t h = Mix(0x84222325cbf29ce4ULL, c.sprite ? c.sprite->serial : 0);
  // A streaming sprite's pixels change under the same serial: each new picture is a new draw.
  if (c.sprite && c.sprite->streaming) h = Mix(h, static_cast<uint64_t>(c.sprite->revision));
  h = Mix(h, (Bits(d.dest.x) << 32) | Bits(d.dest.y));
  h = Mix(h, (Bits(d.dest.width) << 32) | Bits(d.dest.height));
  h = Mix(h, (Bits(d.pivot.x) << 32) | Bits(d.pivot.y));
  h = Mix(h, (Bits(d.rotation) << 32) | Bits(d.fillAmount));
  h = Mix(h, (Bits(d.color.r) << 32) | Bits(d.color.g));
  h = Mix(h, (Bits(d.color.b) << 32) | Bits(d.color.a));
  return Mix(h, static_cast<uint64_t>(d.flipX) | static_cast<uint64_t>(d.flipY) << 1 |
                    static_cast<uint64_t>(d.fillClockwise) << 2 | static_cast<uint64_t>(d.fillMethod) << 8 |
                    static_cast<uint64_t>(static_cast<uint32_t>(d.fillOrigin)) << 16);
}

uint64_t DrawList::Digest(size_t end, int width, int height) const {
  uint64_t h =
      Mix(0xcbf29ce484222325ULL, (static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height));
  for (size_t i = 0; i < end && i < keys_.size(); ++i) h = Mix(h, keys_[i]);
  return h;
}

size_t DrawList::VeilEnd(int width, int height) const {
  const SpriteData* white = SpriteLibrary::White().get();
  for (size_t i = commands_.size(); i-- > 0;) {
    const DrawCommand& c = commands_[i];
    const SpriteDraw& d = c.draw;
    if (c.sprite && c.sprite.get() != white) continue;
    if (d.rotation != 0.0f || d.fillAmount < 1.0f || d.color.a >= 1.0f) continue;
    if (d.dest.width < 0 || d.dest.height < 0) continue;
    if (d.dest.x <= 0 && d.dest.y <= 0 && d.dest.x + d.dest.width >= static_cast<float>(width) &&
        d.dest.y + d.dest.height >= static_cast<float>(height))
      return i + 1;
  }
  return 0;
}
