// Value tweens: a value moves from where it is when the tween starts (after its delay) to an end
// value over a duration, with easing, loops and sequences. Tweens advance in step 5 of the frame
// on game time, keep running on inactive objects, and end quietly once their target is destroyed.
//
//   Tweens::Scale(t, {1.1f, 1.15f}, 0.25f).SetLoops(-1, LoopType::Yoyo).SetDelay(timeWait);
//   co_await Tweens::AnchorPosY(rect, -105, 1.0f);   // wait for completion inside a routine
#pragma once
#include <functional>
#include <memory>

#include "platform/core/math.h"

class Transform;
class RectTransform;
class Graphic;
class Image;
class GameObject;
struct TweenCore;

enum class Ease { Linear, OutSine, OutBack, InSine, InOutSine, OutQuad };
enum class LoopType { Restart, Yoyo };
// Fast: the shortest way (at most 180 degrees). FastBeyond360: exactly the difference asked for.
enum class RotateMode { Fast, FastBeyond360 };

// A handle; copies share the tween. An empty handle is a finished tween.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);  // default Ease::OutQuad, like the usual tween libraries
  // loops: -1 forever, otherwise the number of plays (1 = play once).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> fn);
  // Measures delay and duration in real time instead of game time.
  Tween& SetUpdateUnscaled(bool unscaled);
  // Ends the tween; with complete = true it first jumps to its end value (and runs OnComplete).
  // An endless loop has no end to jump to: it just stops where it is, as in the usual libraries.
  void Kill(bool complete = false);
  // True while it has not ended or been killed.
  bool IsActive() const;
  const std::shared_ptr<TweenCore>& Core() const { return core_; }

 private:
  std::shared_ptr<TweenCore> core_;
};

// Several tweens in time order: Append plays after what is there, Join alongside the last append.
class Sequence {
 public:
  Sequence();
  Sequence& Append(Tween t);
  Sequence& Join(Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& OnComplete(std::function<void()> fn);
  void Kill(bool complete = false);
  bool IsActive() const;
  // The sequence as a tween (await it, kill it, store it).
  Tween AsTween() const { return tween_; }
  operator Tween() const { return tween_; }

 private:
  Tween tween_;
};

namespace Tweens {
// World position.
Tween Move(Transform* t, Vec2 to, float duration);
Tween MoveY(Transform* t, float to, float duration);
Tween LocalMove(Transform* t, Vec2 to, float duration);
Tween LocalMoveX(Transform* t, float to, float duration);
Tween LocalMoveY(Transform* t, float to, float duration);
// A hop: towards `to` (local position) with `numJumps` arcs of height `power`.
Tween LocalJump(Transform* t, Vec2 to, float power, int numJumps, float duration);
// Anchored position of a widget (canvas units).
Tween AnchorPos(RectTransform* r, Vec2 to, float duration);
Tween AnchorPosX(RectTransform* r, float to, float duration);
Tween AnchorPosY(RectTransform* r, float to, float duration);
// Rotation about the screen axis, degrees.
Tween Rotate(Transform* t, float toDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, float toDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween Scale(Transform* t, Vec2 to, float duration);
Tween Scale(Transform* t, float to, float duration);
// Alpha of an image or text (0..1), colour, and an image's fill amount (0..1).
Tween Fade(Graphic* g, float toAlpha, float duration);
Tween ColorTo(Graphic* g, Color to, float duration);
Tween Fill(Image* image, float toAmount, float duration);
// Any float through a getter and setter; `target` (optional) ends the tween when destroyed.
Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
            GameObject* target = nullptr);
// From one value to another, handing each step to `set`.
Tween Value(float from, float to, float duration, std::function<void(float)> set,
            GameObject* target = nullptr);
// Calls fn after `seconds` (a tween with no value); survives inactive objects.
Tween DelayedCall(float seconds, std::function<void()> fn, GameObject* target = nullptr);
// Kills every tween whose target is this object (or its transform or widgets).
int KillAll(GameObject* target, bool complete = false);

// Engine hooks: step 5 of the frame, and clearing on shutdown.
void Advance(float gameDelta, float realDelta);
void Clear();
int ActiveCount();
}  // namespace Tweens

// Easing curve value at t in 0..1.
float Evaluate(Ease ease, float t);
