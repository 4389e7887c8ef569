// Component: enabling, routines and delayed calls on behalf of one attached behaviour.
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/routine/routine_scheduler.h"

Component::~Component() {
  // Normally the frame loop has ended them already; this covers objects freed directly.
  RoutineScheduler::StopOwnedBy(this);
  Lifecycle::Unregister(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool on) {
  // Setting the same value again stops here, so Refresh runs only on a real change. Without an
  // object only the flag changes, and a copy made by Clone carries it along.
  if (enabled_ == on) return;
  enabled_ = on;
  if (gameObject_) Lifecycle::Refresh(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->IsDestroyed();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // The component's own enabled flag is not tested, so a disabled component on an active object
  // can still start routines.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->IsDestroyed()) {
    Log::Error("a routine could not start: '" +
               (gameObject_ ? gameObject_->name : std::string("(detached)")) +
               "' is inactive or destroyed (activate the object first)");
    return {};
  }
  return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  // A handle to a routine owned by another component is ignored.
  if (handle.State() && handle.State()->owner == this) RoutineScheduler::Stop(handle.State());
}

void Component::StopAllCoroutines() { RoutineScheduler::StopOwnedBy(this); }

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (!fn) return;
  // Due on the game clock, which Time::timeScale stretches: at 0.5, a 2 second delay takes about 4
  // real seconds. A zero or negative delay is due at the current clock value.
  Lifecycle::AddTimer(Lifecycle::gameClock + (seconds > 0 ? seconds : 0.0f), token_, std::move(fn));
}
