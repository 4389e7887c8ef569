// Runs every live tween once per frame (step 5): delays, plays and loops, sequences, completion.
// New tweens wait in a queue and join at the next Advance, so the list being walked never changes.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/run_context.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_core.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

// Frame times are floats summed into doubles; this absorbs their rounding so a 1 s tween at
// 60 fps ends exactly on frame 60.
constexpr double kTimeEpsilon = 1e-5;

struct RunnerState {
  std::vector<std::shared_ptr<TweenCore>> running;
  std::vector<std::shared_ptr<TweenCore>> incoming;
  bool advancing = false;
  bool clearRequested = false;
};

RunnerState& State() { return RunContext::Get<RunnerState>(); }

float Lerp(float a, float b, float e) {
  if (e == 1.0f) return b;
  if (e == 0.0f) return a;
  return a + (b - a) * e;
}

void Capture(TweenCore& c) {
  Transform* tr = c.TargetAs<Transform>();
  switch (c.prop) {
    case TweenProp::None:
    case TweenProp::FromTo:
      break;
    case TweenProp::Position: {
      Vec2 p = tr->Position();
      c.from[0] = p.x, c.from[1] = p.y;
      break;
    }
    case TweenProp::PositionY:
      c.from[0] = tr->Position().y;
      break;
    case TweenProp::LocalPosition:
    case TweenProp::LocalJump: {
      Vec2 p = tr->LocalPosition();
      c.from[0] = p.x, c.from[1] = p.y;
      break;
    }
    case TweenProp::LocalPositionX:
      c.from[0] = tr->LocalPosition().x;
      break;
    case TweenProp::LocalPositionY:
      c.from[0] = tr->LocalPosition().y;
      break;
    case TweenProp::Anchored: {
      Vec2 p = c.TargetAs<RectTransform>()->anchoredPosition;
      c.from[0] = p.x, c.from[1] = p.y;
      break;
    }
    case TweenProp::AnchoredX:
      c.from[0] = c.TargetAs<RectTransform>()->anchoredPosition.x;
      break;
    case TweenProp::AnchoredY:
      c.from[0] = c.TargetAs<RectTransform>()->anchoredPosition.y;
      break;
    case TweenProp::Rotation:
    case TweenProp::LocalRotation: {
      float now = c.prop == TweenProp::Rotation ? tr->Rotation() : tr->LocalRotation();
      // Fast takes the short way round. FastBeyond360 turns by exactly the difference asked for,
      // measured from the angle read as 0..360 (as an editor shows it): the same pose, and a
      // turn "to z - 360" stays a full turn however many turns came before.
      if (c.rotateMode == RotateMode::Fast) {
        c.to[0] = now + Mathf::WrapAngle(c.to[0] - now);
      } else {
        now = std::fmod(now, 360.0f);
        if (now < 0.0f) now += 360.0f;
      }
      c.from[0] = now;
      break;
    }
    case TweenProp::Scale: {
      Vec2 s = tr->LocalScale();
      c.from[0] = s.x, c.from[1] = s.y;
      break;
    }
    case TweenProp::Alpha:
      c.from[0] = c.TargetAs<Graphic>()->color.a;
      break;
    case TweenProp::ColorRgba: {
      Color col = c.TargetAs<Graphic>()->color;
      c.from[0] = col.r, c.from[1] = col.g, c.from[2] = col.b, c.from[3] = col.a;
      break;
    }
    case TweenProp::Fill:
      c.from[0] = c.TargetAs<Image>()->fillAmount;
      break;
    case TweenProp::Float:
      if (c.getter) c.from[0] = c.getter();
      break;
  }
}

// Writes the value at eased fraction `e`; `raw` is the un-eased fraction (the hops use it).
void Write(TweenCore& c, float e, float raw) {
  Transform* tr = c.TargetAs<Transform>();
  float v0 = Lerp(c.from[0], c.to[0], e);
  switch (c.prop) {
    case TweenProp::None:
      break;
    case TweenProp::Position:
      tr->SetPosition({v0, Lerp(c.from[1], c.to[1], e)});
      break;
    case TweenProp::PositionY: {
      Vec2 p = tr->Position();
      tr->SetPosition({p.x, v0});
      break;
    }
    case TweenProp::LocalPosition:
      tr->SetLocalPosition({v0, Lerp(c.from[1], c.to[1], e)});
      break;
    case TweenProp::LocalJump: {
      float y = Lerp(c.from[1], c.to[1], e);
      if (raw > 0.0f && raw < 1.0f) {
        float hop = raw * static_cast<float>(c.numJumps);
        float p = hop - std::floor(hop);
        y += c.jumpPower * 4.0f * p * (1.0f - p);
      }
      tr->SetLocalPosition({v0, y});
      break;
    }
    case TweenProp::LocalPositionX: {
      Vec2 p = tr->LocalPosition();
      tr->SetLocalPosition({v0, p.y});
      break;
    }
    case TweenProp::LocalPositionY: {
      Vec2 p = tr->LocalPosition();
      tr->SetLocalPosition({p.x, v0});
      break;
    }
    case TweenProp::Anchored:
      c.TargetAs<RectTransform>()->anchoredPosition = {v0, Lerp(c.from[1], c.to[1], e)};
      break;
    case TweenProp::AnchoredX:
      c.TargetAs<RectTransform>()->anchoredPosition.x = v0;
      break;
    case TweenProp::AnchoredY:
      c.TargetAs<RectTransform>()->anchoredPosition.y = v0;
      break;
    case TweenProp::Rotation:
      tr->SetRotation(v0);
      break;
    case TweenProp::LocalRotation:
      tr->SetLocalRotation(v0);
      break;
    case TweenProp::Scale:
      tr->SetLocalScale({v0, Lerp(c.from[1], c.to[1], e)});
      break;
    case TweenProp::Alpha:
      c.TargetAs<Graphic>()->color.a = v0;
      break;
    case TweenProp::ColorRgba:
      c.TargetAs<Graphic>()->color = {v0, Lerp(c.from[1], c.to[1], e), Lerp(c.from[2], c.to[2], e),
                                      Lerp(c.from[3], c.to[3], e)};
      break;
    case TweenProp::Fill:
      c.TargetAs<Image>()->fillAmount = v0;
      break;
    case TweenProp::Float:
    case TweenProp::FromTo:
      if (c.setter) c.setter(v0);
      break;
  }
}

int Plays(const TweenCore& c) { return c.loops < 0 ? 1 : std::max(1, c.loops); }

// The fraction a finished tween rests at: a yoyo with an even number of plays ends where it began.
float RestFraction(const TweenCore& c) {
  return (c.loopType == LoopType::Yoyo && c.loops > 0 && c.loops % 2 == 0) ? 0.0f : 1.0f;
}

void RunCompletion(TweenCore& c) {
  // Cleared first: a completion that kills or completes this tween again must not recurse.
  c.active = false;
  if (c.onComplete) c.onComplete();
}

bool SequenceApply(TweenCore& seq, double elapsed);

// Applies one child at `local` seconds into its span (its delay included). Forward passes may
// finish it, which runs its OnComplete once per pass.
void ApplyChild(SequenceChild& ch, float local, bool forward) {
  TweenCore& c = *ch.core;
  if (!c.active) return;
  if (!TweenRunner::TargetAlive(c)) {
    c.active = false;
    return;
  }
  if (local < c.delay) {
    // Back inside the delay: rest at the start once the child has begun.
    if (c.started) TweenRunner::ApplyAt(c, 0.0);
    return;
  }
  bool finished = TweenRunner::ApplyAt(c, local - c.delay);
  if (finished && forward && !ch.done) {
    ch.done = true;
    if (c.onComplete) c.onComplete();
  }
}

// Renders one pass of a sequence at `t` seconds into it. A yoyo's odd passes run backwards and
// walk the children last to first, so earlier children have the final word on shared values.
void RenderPass(TweenCore& seq, float t, bool reversed) {
  const float len = seq.sequenceLength;
  const float at = reversed ? len - t : t;
  const int n = static_cast<int>(seq.children.size());
  for (int k = 0; k < n && seq.active; ++k) {
    SequenceChild& ch = seq.children[reversed ? n - 1 - k : k];
    if (!ch.core) {
      if (!reversed && !ch.done && at >= ch.start - kTimeEpsilon) {
        ch.done = true;
        if (ch.callback) ch.callback();
      }
      continue;
    }
    if (ch.lastLocal < 0 && at < ch.start - kTimeEpsilon) continue;  // not reached yet
    float local = std::clamp(at - ch.start, 0.0f, ch.span);
    if (at >= ch.start + ch.span - kTimeEpsilon) local = ch.span;
    if (local == ch.lastLocal) continue;
    ch.lastLocal = local;
    ApplyChild(ch, local, !reversed);
  }
}

// Brings every child that has moved back to its start (last to first) for a restarted pass.
void RewindChildren(TweenCore& seq) {
  for (auto it = seq.children.rbegin(); it != seq.children.rend(); ++it) {
    it->done = false;
    if (!it->core) continue;
    TweenCore& c = *it->core;
    if (it->lastLocal > 0 && c.started && c.active && TweenRunner::TargetAlive(c)) {
      if (c.isSequence) {
        c.pass = 0;
        RewindChildren(c);  // a nested sequence starts over too, callbacks included
      } else {
        TweenRunner::ApplyAt(c, 0.0);
      }
    }
    if (it->lastLocal > 0) it->lastLocal = 0;
  }
}

void StartPass(TweenCore& seq) {
  ++seq.pass;
  if (seq.loopType == LoopType::Restart) {
    RewindChildren(seq);
  } else {
    for (auto& ch : seq.children) ch.done = false;
  }
}

bool SequenceApply(TweenCore& seq, double elapsed) {
  const double len = seq.sequenceLength;
  if (len <= kTimeEpsilon) {
    RenderPass(seq, 0.0f, false);
    return true;
  }
  bool finished = false;
  int pass = 0;
  double t = 0;
  if (seq.loops >= 0 && elapsed >= len * Plays(seq) - kTimeEpsilon) {
    finished = true;
    pass = Plays(seq) - 1;
    t = len;
  } else {
    pass = static_cast<int>(std::floor(elapsed / len));
    t = elapsed - pass * len;
  }
  // Close every pass the clock has run past (a long frame may cross several).
  while (seq.pass < pass && seq.active) {
    RenderPass(seq, static_cast<float>(len), seq.loopType == LoopType::Yoyo && seq.pass % 2 == 1);
    StartPass(seq);
  }
  if (!seq.active) return true;
  RenderPass(seq, static_cast<float>(t), seq.loopType == LoopType::Yoyo && seq.pass % 2 == 1);
  return finished;
}

void AdvanceOne(TweenCore& c, float gameDelta, float realDelta) {
  if (!TweenRunner::TargetAlive(c)) {
    c.active = false;  // the target is gone: end quietly, no OnComplete
    return;
  }
  double dt = c.unscaled ? realDelta : gameDelta;
  if (!c.started) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay - kTimeEpsilon) return;
    c.elapsed = std::max(0.0, c.delayElapsed - c.delay);
  } else {
    c.elapsed += dt;
  }
  if (TweenRunner::ApplyAt(c, c.elapsed)) RunCompletion(c);
}

template <class Fn>
void ForEachChildCore(TweenCore& seq, Fn&& fn) {
  for (auto& ch : seq.children) {
    if (!ch.core) continue;
    fn(*ch.core);
    if (ch.core->isSequence) ForEachChildCore(*ch.core, fn);
  }
}

}  // namespace

namespace TweenRunner {

void Enqueue(const std::shared_ptr<TweenCore>& core) { State().incoming.push_back(core); }

bool TargetAlive(const TweenCore& c) {
  if (!c.hasTarget) return true;
  if (c.objectToken.expired()) return false;
  if (c.hasComponentToken && c.componentToken.expired()) return false;
  return !(c.targetObject && (c.targetObject->IsDestroyPending() || c.targetObject->IsDestroyed()));
}

double PlaysLength(const TweenCore& c) {
  double one = c.isSequence ? c.sequenceLength : c.duration;
  return one * Plays(c);
}

bool ApplyAt(TweenCore& c, double elapsed) {
  if (!c.started) {
    Capture(c);
    c.started = true;
  }
  if (c.isSequence) return SequenceApply(c, elapsed);
  if (c.prop == TweenProp::None) return elapsed >= c.duration * Plays(c) - kTimeEpsilon;
  if (c.duration <= 0.0f) {
    Write(c, Evaluate(c.ease, 1.0f), 1.0f);
    return true;
  }
  const double d = c.duration;
  if (c.loops >= 0 && elapsed >= d * Plays(c) - kTimeEpsilon) {
    float rest = RestFraction(c);
    Write(c, rest, rest);
    return true;
  }
  double plays = elapsed / d;
  int index = static_cast<int>(std::floor(plays));
  float frac = static_cast<float>(plays - index);
  if (c.loopType == LoopType::Yoyo && index % 2 == 1) frac = 1.0f - frac;
  Write(c, Evaluate(c.ease, frac), frac);
  return false;
}

void Finish(TweenCore& c, bool complete) {
  if (!c.active) return;
  if (!complete || !TargetAlive(c) || c.loops < 0) {
    c.active = false;
    return;
  }
  if (c.isSequence) {
    // Close the passes still to come, then land on the end of the last one.
    int last = Plays(c) - 1;
    if (!c.started) c.started = true;
    c.elapsed = PlaysLength(c);
    while (c.pass < last && c.active) {
      RenderPass(c, c.sequenceLength, c.loopType == LoopType::Yoyo && c.pass % 2 == 1);
      StartPass(c);
    }
    if (c.active) RenderPass(c, c.sequenceLength, c.loopType == LoopType::Yoyo && c.pass % 2 == 1);
  } else if (c.prop != TweenProp::None) {
    if (!c.started) {
      Capture(c);
      c.started = true;
    }
    float rest = RestFraction(c);
    Write(c, rest, rest);
  }
  if (c.active) RunCompletion(c);
}

}  // namespace TweenRunner

namespace Tweens {

void Advance(float gameDelta, float realDelta) {
  RunnerState& s = State();
  assert(!s.advancing && "Tweens::Advance called from inside a tween callback");
  // Tweens made since the last frame join now; those made below (in callbacks) wait a frame.
  for (auto& core : s.incoming)
    if (core->owner == nullptr) s.running.push_back(std::move(core));
  s.incoming.clear();

  s.advancing = true;
  const size_t count = s.running.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore& c = *s.running[i];
    if (c.active && c.owner == nullptr) AdvanceOne(c, gameDelta, realDelta);
    if (s.clearRequested) break;
  }
  s.advancing = false;

  if (s.clearRequested) {
    s.clearRequested = false;
    Clear();
    return;
  }
  std::erase_if(s.running,
                [](const std::shared_ptr<TweenCore>& c) { return !c->active || c->owner != nullptr; });
}

void Clear() {
  RunnerState& s = State();
  auto end = [](std::vector<std::shared_ptr<TweenCore>>& list) {
    for (auto& c : list) {
      c->active = false;
      if (c->isSequence) ForEachChildCore(*c, [](TweenCore& child) { child.active = false; });
    }
  };
  end(s.running);
  end(s.incoming);
  if (s.advancing) {
    s.clearRequested = true;  // the walk in progress drops the list when it returns
    return;
  }
  s.running.clear();
  s.incoming.clear();
}

int ActiveCount() {
  RunnerState& s = State();
  int n = 0;
  for (auto& c : s.running) n += (c->active && c->owner == nullptr) ? 1 : 0;
  for (auto& c : s.incoming) n += (c->active && c->owner == nullptr) ? 1 : 0;
  return n;
}

int KillAll(GameObject* target, bool complete) {
  if (!target) return 0;
  RunnerState& s = State();
  int killed = 0;
  auto matches = [target](const TweenCore& c) {
    return c.active && c.hasTarget && c.targetObject == target && !c.objectToken.expired();
  };
  // Completions may start new tweens (appending to `incoming`), so walk by index and hold a copy.
  auto sweep = [&](std::vector<std::shared_ptr<TweenCore>>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      std::shared_ptr<TweenCore> c = list[i];
      if (c->owner != nullptr) continue;
      if (c->isSequence && c->active) {
        ForEachChildCore(*c, [&](TweenCore& child) {
          if (matches(child)) {
            TweenRunner::Finish(child, complete);
            ++killed;
          }
        });
      }
      if (matches(*c)) {
        TweenRunner::Finish(*c, complete);
        ++killed;
      }
    }
  };
  sweep(s.running);
  sweep(s.incoming);
  return killed;
}

}  // namespace Tweens
