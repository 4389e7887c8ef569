// The coroutine type and its waits: each co_await records what the routine waits for in its state;
// RoutineScheduler decides when that wait is over.
#include "platform/routine/routine.h"

#include <cassert>
#include <exception>
#include <string>

#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/net/http.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/tween/tween.h"

namespace {
// Marks the start of a wait; every wait is measured from the frame and clocks of this moment.
RoutineState& Begin(const std::shared_ptr<RoutineState>& state, RoutineState::Wait kind) {
  assert(state && "a routine was resumed outside the scheduler (start it with StartCoroutine)");
  state->wait = kind;
  state->waitFrame = Time::frameCount;
  // ResumeEndOfFrame skips a wait whose frame and this flag both match the current step, so a loop
  // on WaitForEndOfFrame resumes once per frame.
  state->waitBeganAtEndOfFrame = RoutineScheduler::InEndOfFrame();
  // Drops what the previous wait held; the caller then fills in only the field its own kind needs.
  state->predicate = nullptr;
  state->other.reset();
  state->tween.reset();
  state->http.reset();
  return *state;
}
}  // namespace

bool RoutineHandle::IsRunning() const { return state_ && state_->running; }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // The frame held so far would leak otherwise; the self check above keeps a self-move from
    // destroying the frame it keeps.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  // Still set only if the routine was never started: Release empties it, and the scheduler's
  // Finish then destroys the frame.
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    // Rethrows the exception being handled to learn its type. Afterwards the coroutine reaches its
    // final suspend, so the scheduler finishes it as if it had returned.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("a routine ended early on an exception: " + what);
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  Begin(state, RoutineState::Wait::NextFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  // At clock 10.0, a wait of 0.5 ends at 10.5. Zero or negative seconds give 10.0, yet Ready still
  // demands a later frame.
  Begin(state, RoutineState::Wait::GameTime).until =
      Lifecycle::gameClock + (w.seconds > 0 ? w.seconds : 0.0f);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  Begin(state, RoutineState::Wait::RealTime).until =
      Lifecycle::realClock + (w.seconds > 0 ? w.seconds : 0.0f);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  // Ready is false for this kind, so ResumeDue passes it over.
  Begin(state, RoutineState::Wait::EndOfFrame);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  // First tested on a later frame, even if it already holds; an empty predicate counts as met.
  Begin(state, RoutineState::Wait::Until).predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  Begin(state, RoutineState::Wait::While).predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(const RoutineHandle& other) {
  auto& s = Begin(state, RoutineState::Wait::Routine);
  s.other = other.State();
  // Registering lets Finish resume this routine in the same step. If the other has already ended,
  // Ready lets it through without needing a later frame.
  if (s.other && s.other->running) s.other->waiters.push_back(state);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(const Tween& tween) {
  // Ready builds a Tween from this core at each check, so the awaited object itself need not
  // outlive the wait.
  Begin(state, RoutineState::Wait::Tween).tween = tween.Core();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(const HttpRequest& request) {
  Begin(state, RoutineState::Wait::Http).http = request.State();
  return {};
}
