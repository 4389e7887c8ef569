// The state behind a Tween handle, shared by the builders (tween.cpp) and the runner
// (tween_runner.cpp). Only the tween folder looks inside.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/ref.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

class Graphic;
class Image;

// What a tween writes to. Built-in targets are written directly (no std::function per frame).
enum class TweenProp {
  None,      // a sequence or a delayed call: no value of its own
  Position,  // Transform world position (2 values)
  PositionY,
  LocalPosition,
  LocalPositionX,
  LocalPositionY,
  LocalJump,  // local position with hops on top
  Anchored,   // RectTransform::anchoredPosition
  AnchoredX,
  AnchoredY,
  Rotation,  // world rotation, degrees
  LocalRotation,
  Scale,      // local scale (2 values)
  Alpha,      // Graphic::color.a
  ColorRgba,  // Graphic::color (4 values)
  Fill,       // Image::fillAmount
  Float,      // through getter/setter
  FromTo,     // a fixed start value handed to a setter
};

struct SequenceChild {
  std::shared_ptr<TweenCore> core;
  float start = 0;                 // seconds from the sequence's start
  float span = 0;                  // the child's delay + all its plays
  float lastLocal = -1;            // the child time last applied (-1: never)
  bool done = false;               // reached its end in the current pass
  std::function<void()> callback;  // set for AppendCallback entries (core is null then)
};

struct TweenCore {
  TweenProp prop = TweenProp::None;
  // What the built-in prop writes: a transform (position, rotation, scale), a widget's rect
  // (anchored position), a graphic (alpha, colour) or an image (fill).
  std::variant<std::monostate, Transform*, RectTransform*, Graphic*, Image*> target;
  GameObject* targetObject = nullptr;  // for KillAll; may dangle once the tokens expire
  std::weak_ptr<bool> objectToken;     // the target object's life
  std::weak_ptr<bool> componentToken;  // a widget component's own life, when the target is one
  bool hasTarget = false;

  // The target as T, or nullptr when it is of another kind (a widget's rect is a transform too).
  template <class T>
  T* TargetAs() const {
    if constexpr (std::is_same_v<T, Transform>)
      if (auto* rect = std::get_if<RectTransform*>(&target)) return *rect;
    auto* p = std::get_if<T*>(&target);
    return p ? *p : nullptr;
  }

  float from[4] = {0, 0, 0, 0};  // captured when the tween starts
  float to[4] = {0, 0, 0, 0};
  int valueCount = 1;
  RotateMode rotateMode = RotateMode::Fast;
  float jumpPower = 0;
  int numJumps = 1;
  std::function<float()> getter;
  std::function<void(float)> setter;

  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1 forever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> onComplete;

  double delayElapsed = 0;  // time spent in the delay so far
  double elapsed = 0;       // time since it started (after the delay)
  bool started = false;     // start values captured
  bool active = true;       // false once ended or killed
  bool hasComponentToken = false;
  int pass = 0;                // sequences: the play being rendered
  TweenCore* owner = nullptr;  // the sequence holding it, if any

  // Sequences only.
  bool isSequence = false;
  std::vector<SequenceChild> children;
  float lastAppendStart = 0;  // where a Join lands
  float sequenceLength = 0;   // one play of the sequence

  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  // Children outliving their sequence (through a handle) read as ended, never as orphans.
  ~TweenCore() {
    for (auto& ch : children)
      if (ch.core) ch.core->owner = nullptr, ch.core->active = false;
  }
};

namespace TweenRunner {
// Hands a new top-level tween to the runner; it first advances at the next Advance.
void Enqueue(const std::shared_ptr<TweenCore>& core);
// True while the target is alive (or the tween has none).
bool TargetAlive(const TweenCore& core);
// Applies the value at `elapsed` seconds after the delay, capturing the start on first use.
// Returns true once every play has run (the end value is then applied).
bool ApplyAt(TweenCore& core, double elapsed);
// The length of every play of a tween (loops -1 count once), excluding its delay.
double PlaysLength(const TweenCore& core);
// Ends a tween: with complete, jumps to its end and runs OnComplete.
void Finish(TweenCore& core, bool complete);
}  // namespace TweenRunner
