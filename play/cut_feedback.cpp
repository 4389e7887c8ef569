// The cut's trail, juice, flash and shake, drawn from pooled sprites that only change colour,
// place and size, so a frame of it allocates nothing.
#include "play/cut_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/preference_store.h"
#include "play/game_controller.h"
#include "play/mover.h"
#include "play/player_record.h"

namespace {
constexpr float kGravity = -16.0f;  // world units / s², the drops fall faster than the halves
constexpr float kFlashSeconds = 0.12f;
constexpr float kFlashSize = 1.0f;  // a little over a fruit
constexpr float kShakeSeconds = 0.28f;
constexpr float kShakeCanvasPixels = 16.0f;  // at 1920 high
constexpr float kShakeHz = 24.0f;
constexpr float kTrailWidth = 0.34f;
constexpr float kTrailAlpha = 0.55f;
constexpr float kCanvasHeight = 1920.0f;

// Each kind's skin colour; the juice is that, a quarter of the way to white.
constexpr uint32_t kSkins[] = {0xc62828, 0xef6c00, 0xf9a825, 0x7cb342, 0x2e7d32,
                               0xe53935, 0x6d4c41, 0xc0ca33, 0x5e35b1, 0xf9a825};

void Hide(SpriteRenderer* r) {
  if (r) r->color.a = 0.0f;
}

void Place(SpriteRenderer* r, Vec2 at, float size, Color c) {
  if (!r) return;
  r->transform()->SetPosition(at);
  r->size = {size, size};
  r->color = c;
}
}  // namespace

bool CutFeedback::ReducedMotion() {
  if (PlayerPrefs::HasKey(PlayerRecord::kReducedMotion))
    return PlayerRecord::IsOn(PlayerPrefs::GetString(PlayerRecord::kReducedMotion));
  return systemPrefersReducedMotion;
}

void CutFeedback::SetReducedMotion(bool on) {
  PlayerPrefs::SetString(PlayerRecord::kReducedMotion, on ? PlayerRecord::kOn : PlayerRecord::kOff);
}

Color CutFeedback::JuiceOf(int kind) {
  const int n = static_cast<int>(std::size(kSkins));
  const Color skin = Color::Hex(kSkins[((kind % n) + n) % n]);
  const auto toWhite = [](float v) { return v + (1.0f - v) * 0.25f; };
  return Color{toWhite(skin.r), toWhite(skin.g), toWhite(skin.b), 1.0f};
}

void CutFeedback::Awake() { Instance = this; }

void CutFeedback::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (Renderer* r = Engine::Get().renderer()) r->pictureOffset = {0, 0};
}

float CutFeedback::Random01() {
  // Its own numbers: the game's random sequence (seeded runs) never sees a cut's drops.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void CutFeedback::Cut(Vec2 where, int kind, bool lastOfStage) {
  if (ReducedMotion()) return;
  const Color juice = JuiceOf(kind);
  for (int i = 0; i < kDropsPerCut; ++i) {
    Drop& d = state_[nextDrop_];
    SpriteRenderer* r = drops[nextDrop_];
    nextDrop_ = (nextDrop_ + 1) % kDrops;
    // Mostly sideways and up, as the blade pushes the juice out of both halves.
    const float angle = (Random01() * 1.3f - 0.15f) * 3.14159265f;
    const float speed = 2.5f + Random01() * 4.5f;
    d.at = where;
    d.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    d.age = 0.0f;
    d.life = 0.35f + Random01() * 0.3f;
    d.size = 0.14f + Random01() * 0.2f;
    Place(r, where, d.size, juice);
  }
  flashAge_[nextFlash_] = 0.0f;
  Place(flashes[nextFlash_], where, kFlashSize * 0.8f, Color{1, 1, 1, 0.9f});
  nextFlash_ = (nextFlash_ + 1) % kFlashes;
  if (lastOfStage) shakeAge_ = 0.0f;
}

Vec2 CutFeedback::ShakeOffset() const {
  if (shakeAge_ < 0.0f || shakeAge_ >= kShakeSeconds) return {0, 0};
  const float fade = 1.0f - shakeAge_ / kShakeSeconds;
  const float pixels = kShakeCanvasPixels * static_cast<float>(Screen::height) / kCanvasHeight * fade;
  const float phase = 2.0f * 3.14159265f * kShakeHz * shakeAge_;
  return {pixels * std::sin(phase), pixels * 0.6f * std::cos(phase * 1.3f)};
}

void CutFeedback::Update() {
  const float dt = Time::deltaTime;
  for (int i = 0; i < kDrops; ++i) {
    Drop& d = state_[i];
    SpriteRenderer* r = drops[i];
    if (!r || r->color.a <= 0.0f) continue;
    d.age += dt;
    if (d.age >= d.life) {
      Hide(r);
      continue;
    }
    d.velocity.y += kGravity * dt;
    d.at = d.at + d.velocity * dt;
    const float left = 1.0f - d.age / d.life;
    r->transform()->SetPosition(d.at);
    r->size = {d.size * (0.5f + 0.5f * left), d.size * (0.5f + 0.5f * left)};
    r->color.a = std::min(1.0f, left * 2.5f);
  }
  for (int i = 0; i < kFlashes; ++i) {
    SpriteRenderer* r = flashes[i];
    if (!r || r->color.a <= 0.0f) continue;
    flashAge_[i] += dt;
    if (flashAge_[i] >= kFlashSeconds) {
      Hide(r);
      continue;
    }
    const float t = flashAge_[i] / kFlashSeconds;
    r->size = {kFlashSize * (0.8f + 0.4f * t), kFlashSize * (0.8f + 0.4f * t)};
    r->color.a = 0.9f * (1.0f - t);
  }
  if (shakeAge_ >= 0.0f) {
    shakeAge_ += dt;
    if (shakeAge_ >= kShakeSeconds) shakeAge_ = -1.0f;
  }
}

void CutFeedback::FollowWeapon() {
  Mover* mover = gameController ? gameController->SelectedMover() : nullptr;
  const bool flying =
      mover && mover->isActive && mover->gameObject()->activeInHierarchy() && !ReducedMotion();
  if (flying) {
    // Newest first; the trail reaches back over the last few frames of the flight.
    std::move_backward(path_.begin(), path_.end() - 1, path_.end());
    path_[0] = mover->transform()->Position();
    pathCount_ = std::min(pathCount_ + 1, kTrail);
  } else if (pathCount_ > 0) {
    --pathCount_;  // a throw that ended draws its trail away over a few frames
  }
  for (int i = 0; i < kTrail; ++i) {
    SpriteRenderer* r = trail[i];
    if (!r) continue;
    if (i >= pathCount_) {
      Hide(r);
      continue;
    }
    const float left = 1.0f - static_cast<float>(i) / kTrail;
    r->transform()->SetPosition(path_[i]);
    r->size = {kTrailWidth * left, kTrailWidth * 2.2f};
    r->color = Color{1.0f, 1.0f, 1.0f, kTrailAlpha * left};
  }
}

void CutFeedback::LateUpdate() {
  FollowWeapon();
  if (Renderer* r = Engine::Get().renderer()) r->pictureOffset = ShakeOffset();
}
