// Tween and Sequence handles, the Tweens:: builders for each kind of target, and the easing curves.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_core.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

// Builds tweens and sequences and computes their easing curves, while TweenRunner does the
// stepping. Builders get their core from NewCore, which queues it at once, and then fill in its
// target and end values. Tween's setters write to that shared core, so a change through one handle
// shows in its copies. A Sequence is itself a tween whose core holds children with start times,
// and it takes new ones just until it starts playing. Delays and durations that are negative,
// infinite or NaN become 0.
float SafeSeconds(float s) { return (std::isfinite(s) && s > 0.0f) ? s : 0.0f; }

// Check arguments before calling this: the core is queued here, so one made and then abandoned
// would still be with the runner.
std::shared_ptr<TweenCore> NewCore(TweenProp prop, float duration) {
  auto core = std::make_shared<TweenCore>();
  core->prop = prop;
  core->duration = SafeSeconds(duration);
  TweenRunner::Enqueue(core);
  return core;
}

// A null object is allowed and leaves the tween tied to nothing. The token is kept beside the raw
// pointer because a pointer alone cannot tell a live object from a destroyed one.
void BindObject(TweenCore& c, GameObject* obj) {
  if (!obj) return;
  c.hasTarget = true;
  c.targetObject = obj;
  c.objectToken = obj->Token();
}

// Records the component's token as well as its object's, since a component can go away while its
// object stays. The component must not be null; WidgetTween checks that first.
void BindComponent(TweenCore& c, Component* comp) {
  BindObject(c, comp->gameObject());
  c.hasTarget = true;
  c.hasComponentToken = true;
  c.componentToken = comp->Token();
}

// A missing target is a broken scene reference: say which builder, hand back a finished tween.
bool Missing(const void* target, const char* builder) {
  if (target) return false;
  Log::Error(std::string("Tweens::") + builder + ": no target (check the scene reference); nothing animates");
  return true;
}

// End values fill the core's slots in list order: {x, y} goes to to[0] and to[1] and sets
// valueCount to 2. The meaning of each slot follows from prop, so list and prop must match.
Tween TransformTween(Transform* t, TweenProp prop, float duration, std::initializer_list<float> to,
                     const char* builder) {
  if (Missing(t, builder)) return {};
  auto c = NewCore(prop, duration);
  c->target = t;
  BindObject(*c, t->gameObject());
  int i = 0;
  for (float v : to) c->to[i++] = v;
  c->valueCount = i;
  return Tween(c);
}

// Callers pass the same widget twice: as comp for the null check and the tokens, and as target
// with its own type for the core.
template <class T>
Tween WidgetTween(Component* comp, T* target, TweenProp prop, float duration, std::initializer_list<float> to,
                  const char* builder) {
  if (Missing(comp, builder)) return {};
  auto c = NewCore(prop, duration);
  c->target = target;
  BindComponent(*c, comp);
  int i = 0;
  for (float v : to) c->to[i++] = v;
  c->valueCount = i;
  return Tween(c);
}

Tween RectTween(RectTransform* r, TweenProp prop, float duration, std::initializer_list<float> to,
                const char* builder) {
  // The check is needed here as well, because TransformTween returns an empty handle for a null
  // target and Core() is dereferenced below.
  if (Missing(r, builder)) return {};
  Tween tween = TransformTween(r, prop, duration, to, builder);
  tween.Core()->target = r;  // its anchored position is written, not just its transform
  return tween;
}

}  // namespace

// ---- Tween handle ----

Tween& Tween::SetDelay(float seconds) {
  // On an empty handle the setters do nothing, so a chain of calls after a builder without a
  // target still runs through.
  if (core_) core_->delay = SafeSeconds(seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!core_) return *this;
  // An owner means Adopt has placed this tween in a sequence, whose length must stay finite.
  if (core_->owner && loops < 0) {
    Log::Error("Tween::SetLoops: a tween inside a sequence cannot loop forever; it plays once");
    loops = 1;
  }
  // Any negative count is stored as -1 and zero counts as one play: -5 becomes -1, 0 becomes 1, 3
  // stays 3.
  core_->loops = loops < 0 ? -1 : std::max(1, loops);
  core_->loopType = type;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetUpdateUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}

void Tween::Kill(bool complete) {
  // This acts on the shared core, so killing through one handle ends the tween for its copies too.
  if (core_) TweenRunner::Finish(*core_, complete);
}

// Sequences can be nested, so the whole chain of owners is checked: once an outer sequence has
// ended, a tween two levels down reports inactive even if its own flag is still set.
bool Tween::IsActive() const {
  if (!core_ || !core_->active) return false;
  // A child lives no longer than the sequence that plays it.
  for (const TweenCore* o = core_->owner; o; o = o->owner)
    if (!o->active) return false;
  return true;
}

// ---- Sequence ----

Sequence::Sequence() {
  // The core animates no property and has no duration of its own; its running time builds up in
  // sequenceLength as entries are added.
  auto core = NewCore(TweenProp::None, 0.0f);
  core->isSequence = true;
  tween_ = Tween(core);
}

namespace {

// A sequence's timeline is fixed once it plays; later additions are refused (logged).
bool Playing(const TweenCore& seq) {
  if (!seq.started) return false;
  Log::Error("Sequence: cannot add to a sequence that is already playing; a tween added runs on its own");
  return true;
}

// Adopts `t` into the sequence at `start`; false (logged) when it cannot be adopted.
bool Adopt(TweenCore& seq, const Tween& t, float start) {
  const auto& child = t.Core();
  if (!child) return false;  // an empty handle is a finished tween: nothing to place
  if (Playing(seq)) return false;
  // A tween can have one owner and must not have begun, or two timelines would drive it. The last
  // test stops a sequence from being added to itself.
  if (child->owner || child->started || child.get() == &seq) {
    Log::Error("Sequence: the tween already plays elsewhere; it was not added");
    return false;
  }
  if (child->loops < 0) {
    Log::Error("Sequence: a tween inside a sequence cannot loop forever; it plays once");
    // This has to happen before PlaysLength is asked below, as an endless child has no finite
    // span.
    child->loops = 1;
  }
  // The back pointer is raw while the entry holds the child by shared pointer, so the two do not
  // keep each other alive in a cycle.
  child->owner = &seq;
  SequenceChild entry;
  entry.core = child;
  entry.start = start;
  // With start 1, delay 0.5 and 2 seconds of play, the span is 2.5 and the sequence lasts at least
  // 3.5. Set delay and loops before adding a tween, because the setters do not recompute this
  // span.
  entry.span = child->delay + static_cast<float>(TweenRunner::PlaysLength(*child));
  // The maximum is needed because a joined tween may end before a longer one beside it.
  seq.sequenceLength = std::max(seq.sequenceLength, start + entry.span);
  seq.children.push_back(std::move(entry));
  return true;
}

}  // namespace

// The handle is taken by value in the public signature; only its core is read.
Sequence& Sequence::Append(Tween t) {  // NOLINT(performance-unnecessary-value-param)
  TweenCore& seq = *tween_.Core();
  // A new entry starts after the longest one so far: Append of 2 seconds, Join of 3, then Append
  // places the last at 3. A refused tween leaves the start used by Join unchanged.
  float start = seq.sequenceLength;
  if (Adopt(seq, t, start)) seq.lastAppendStart = start;
  return *this;
}

Sequence& Sequence::Join(Tween t) {  // NOLINT(performance-unnecessary-value-param)
  TweenCore& seq = *tween_.Core();
  Adopt(seq, t, seq.lastAppendStart);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenCore& seq = *tween_.Core();
  if (Playing(seq)) return *this;
  // A Join after an interval starts together with the interval, not after it: at length 2,
  // AppendInterval(1) puts the join point at 2 and the length at 3.
  seq.lastAppendStart = seq.sequenceLength;
  seq.sequenceLength += SafeSeconds(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  TweenCore& seq = *tween_.Core();
  if (Playing(seq)) return *this;
  SequenceChild entry;
  // A callback takes no time, so it sits at the current end and the length does not grow. A tween
  // appended next gets the same start.
  entry.start = seq.sequenceLength;
  entry.callback = std::move(fn);
  seq.lastAppendStart = entry.start;  // a Join lands beside the last thing added
  seq.children.push_back(std::move(entry));
  return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
  // Going through the handle applies the same limits to a nested sequence, which cannot loop
  // forever either.
  tween_.SetLoops(loops, type);
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> fn) {
  tween_.OnComplete(std::move(fn));
  return *this;
}

void Sequence::Kill(bool complete) { tween_.Kill(complete); }

bool Sequence::IsActive() const { return tween_.IsActive(); }

// ---- builders ----

namespace Tweens {

Tween Move(Transform* t, Vec2 to, float duration) {
  return TransformTween(t, TweenProp::Position, duration, {to.x, to.y}, "Move");
}
Tween MoveY(Transform* t, float to, float duration) {
  return TransformTween(t, TweenProp::PositionY, duration, {to}, "MoveY");
}
Tween LocalMove(Transform* t, Vec2 to, float duration) {
  return TransformTween(t, TweenProp::LocalPosition, duration, {to.x, to.y}, "LocalMove");
}
Tween LocalMoveX(Transform* t, float to, float duration) {
  return TransformTween(t, TweenProp::LocalPositionX, duration, {to}, "LocalMoveX");
}
Tween LocalMoveY(Transform* t, float to, float duration) {
  return TransformTween(t, TweenProp::LocalPositionY, duration, {to}, "LocalMoveY");
}
Tween LocalJump(Transform* t, Vec2 to, float power, int numJumps, float duration) {
  Tween tw = TransformTween(t, TweenProp::LocalJump, duration, {to.x, to.y}, "LocalJump");
  // The core is null when the target was missing, so the extra fields are set just for a real
  // tween.
  if (tw.Core()) {
    tw.Core()->jumpPower = power;
    // Zero or negative counts become one hop.
    tw.Core()->numJumps = std::max(1, numJumps);
  }
  return tw;
}
Tween AnchorPos(RectTransform* r, Vec2 to, float duration) {
  return RectTween(r, TweenProp::Anchored, duration, {to.x, to.y}, "AnchorPos");
}
Tween AnchorPosX(RectTransform* r, float to, float duration) {
  return RectTween(r, TweenProp::AnchoredX, duration, {to}, "AnchorPosX");
}
Tween AnchorPosY(RectTransform* r, float to, float duration) {
  return RectTween(r, TweenProp::AnchoredY, duration, {to}, "AnchorPosY");
}
Tween Rotate(Transform* t, float toDegrees, float duration, RotateMode mode) {
  Tween tw = TransformTween(t, TweenProp::Rotation, duration, {toDegrees}, "Rotate");
  if (tw.Core()) tw.Core()->rotateMode = mode;
  return tw;
}
Tween LocalRotate(Transform* t, float toDegrees, float duration, RotateMode mode) {
  Tween tw = TransformTween(t, TweenProp::LocalRotation, duration, {toDegrees}, "LocalRotate");
  if (tw.Core()) tw.Core()->rotateMode = mode;
  return tw;
}
Tween Scale(Transform* t, Vec2 to, float duration) {
  return TransformTween(t, TweenProp::Scale, duration, {to.x, to.y}, "Scale");
}
Tween Scale(Transform* t, float to, float duration) {
  return TransformTween(t, TweenProp::Scale, duration, {to, to}, "Scale");
}
Tween Fade(Graphic* g, float toAlpha, float duration) {
  return WidgetTween(g, g, TweenProp::Alpha, duration, {toAlpha}, "Fade");
}
Tween ColorTo(Graphic* g, Color to, float duration) {
  return WidgetTween(g, g, TweenProp::ColorRgba, duration, {to.r, to.g, to.b, to.a}, "ColorTo");
}
Tween Fill(Image* image, float toAmount, float duration) {
  return WidgetTween(image, image, TweenProp::Fill, duration, {toAmount}, "Fill");
}

Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
            GameObject* target) {
  if (!get || !set) {
    Log::Error("Tweens::Float: needs both a getter and a setter; nothing animates");
    return {};
  }
  auto c = NewCore(TweenProp::Float, duration);
  // No start value is read here; the getter is stored for later, whereas Value below fixes its
  // start at once.
  c->getter = std::move(get);
  c->setter = std::move(set);
  c->to[0] = to;
  BindObject(*c, target);
  return Tween(c);
}

Tween Value(float from, float to, float duration, std::function<void(float)> set, GameObject* target) {
  if (!set) {
    Log::Error("Tweens::Value: needs a setter; nothing animates");
    return {};
  }
  auto c = NewCore(TweenProp::FromTo, duration);
  c->setter = std::move(set);
  c->from[0] = from;
  c->to[0] = to;
  BindObject(*c, target);
  return Tween(c);
}

Tween DelayedCall(float seconds, std::function<void()> fn, GameObject* target) {
  // The wait is the delay of a tween with zero duration, and fn is its completion callback.
  // Calling OnComplete on the returned handle would therefore replace fn.
  auto c = NewCore(TweenProp::None, 0.0f);
  c->delay = SafeSeconds(seconds);
  c->ease = Ease::Linear;
  c->onComplete = std::move(fn);
  BindObject(*c, target);
  return Tween(c);
}

}  // namespace Tweens

// ---- easing ----

float Evaluate(Ease ease, float t) {
  // Times outside the range are held at the ends, so a late step cannot run past the end value.
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutSine:
      return std::sin(t * Mathf::Pi / 2.0f);
    case Ease::OutBack: {
      // This curve passes its end and comes back: it gives 0 at t = 0, about 1.09 at 0.5, peaks
      // near 1.1 around 0.58 and ends at 1. Values above 1 are expected by design of the formula.
      constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
      float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * Mathf::Pi / 2.0f);
    case Ease::InOutSine:
      // The cosine falls from 1 to -1, which is shifted and halved into 0 to 1: t = 0.25 gives
      // about 0.15 and t = 0.5 gives 0.5.
      return -(std::cos(Mathf::Pi * t) - 1.0f) / 2.0f;
    case Ease::OutQuad:
      // Fast at first, then slowing: t = 0.5 already gives 0.75.
      return 1.0f - (1.0f - t) * (1.0f - t);
  }
  // A value outside the enum falls through to here and is treated as linear.
  return t;
}
