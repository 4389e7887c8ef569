// Runs routines: starts them inline, resumes them in step 4 (frame, time, predicate, routine, tween
// and request waits) and step 8 (end of frame), and ends them for good when their object goes away.
#include "platform/routine/routine_scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/lifecycle.h"
#include "platform/core/run_context.h"
#include "platform/core/time.h"
#include "platform/net/http.h"
#include "platform/tween/tween.h"

namespace {
// Ended with the run (after Clear has finished every routine); an object still alive then that
// stops its routines meets a fresh, empty list.
std::vector<std::shared_ptr<RoutineState>>& Routines() {
  return RunContext::Get<std::vector<std::shared_ptr<RoutineState>>>();
}
bool gInEndOfFrame = false;
bool gInResumePhase = false;
int gDepth = 0;  // routines executing right now (one resumes another through StartCoroutine)

void Resume(const std::shared_ptr<RoutineState>& s);

// Destroys the frame (running its locals' destructors). With `wakeWaiters`, routines waiting for
// this one carry on at once.
void Finish(const std::shared_ptr<RoutineState>& s, bool wakeWaiters = false) {
  if (!s->running) return;
  s->running = false;
  s->predicate = nullptr;
  s->other.reset();
  s->tween.reset();
  s->http.reset();
  if (auto h = s->handle) {
    s->handle = {};
    h.destroy();
  }
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  if (wakeWaiters)
    for (auto& w : waiters)
      if (auto ws = w.lock();
          ws && ws->running && !ws->resuming && ws->wait == RoutineState::Wait::Routine && ws->other == s)
        Resume(ws);
}

void Resume(const std::shared_ptr<RoutineState>& s) {
  if (!s->running || s->resuming || !s->handle) return;
  s->resuming = true;
  s->wait = RoutineState::Wait::None;
  ++gDepth;
  s->handle.resume();
  --gDepth;
  s->resuming = false;
  const bool returned = s->handle && s->handle.done();
  // `co_await StartCoroutine(Sub())` carries on in the same step once Sub returns, but never in
  // the middle of another routine's code: only when step 4 itself resumed the one that returned.
  if (returned || !s->handle || s->stopRequested) Finish(s, returned && gInResumePhase && gDepth == 0);
}

bool Passed(double clock, double until) { return clock + Lifecycle::kClockEpsilon >= until; }

bool Ready(RoutineState& s) {
  using W = RoutineState::Wait;
  const bool laterFrame = Time::frameCount > s.waitFrame;
  switch (s.wait) {
    case W::None:
      return false;
    case W::NextFrame:
      return laterFrame;
    case W::GameTime:
      return laterFrame && Passed(Lifecycle::gameClock, s.until);
    case W::RealTime:
      return laterFrame && Passed(Lifecycle::realClock, s.until);
    case W::EndOfFrame:
      return false;
    case W::Until:
      return laterFrame && (!s.predicate || s.predicate());
    case W::While:
      return laterFrame && (!s.predicate || !s.predicate());
    case W::Routine:
      return !s.other || !s.other->running;
    case W::Tween:
      return laterFrame && !Tween(s.tween).IsActive();
    case W::Http:
      return laterFrame && (!s.http || HttpRequest(s.http).isDone());
  }
  return false;
}

void DropEnded() {
  std::erase_if(Routines(), [](const std::shared_ptr<RoutineState>& s) { return !s->running; });
}
}  // namespace

bool RoutineScheduler::InEndOfFrame() { return gInEndOfFrame; }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return {};
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = owner;
  s->ownerToken = owner->Token();
  h.promise().state = s;
  Routines().push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
  if (!s || !s->running) return;
  if (s->resuming) {
    s->stopRequested = true;  // it is on the call stack: end it once it suspends
    return;
  }
  Finish(s);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  // Called for every component that goes away, so look before copying the list.
  if (std::none_of(Routines().begin(), Routines().end(),
                   [&](auto& s) { return s->owner == owner && s->running; }))
    return;
  auto snapshot = Routines();
  for (auto& s : snapshot)
    if (s->owner == owner) Stop(s);
}

void RoutineScheduler::StopOwnedByAny(const std::vector<Component*>& owners) {
  if (Routines().empty() || owners.empty()) return;
  std::vector<const Component*> sorted(owners.begin(), owners.end());
  std::sort(sorted.begin(), sorted.end());
  auto snapshot = Routines();
  for (auto& s : snapshot)
    if (std::binary_search(sorted.begin(), sorted.end(), s->owner)) Stop(s);
}

void RoutineScheduler::ResumeDue() {
  gInResumePhase = true;
  auto snapshot = Routines();
  for (auto& s : snapshot) {
    if (!s->running || s->resuming) continue;
    if (s->ownerToken.expired()) {
      Stop(s);
      continue;
    }
    if (Ready(*s)) Resume(s);
  }
  gInResumePhase = false;
  DropEnded();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Most frames no routine waits for the end of the frame: look before copying the list.
  if (std::none_of(Routines().begin(), Routines().end(), [](const auto& s) {
        return s->running && !s->resuming && s->wait == RoutineState::Wait::EndOfFrame;
      })) {
    DropEnded();
    return;
  }
  gInEndOfFrame = true;
  auto snapshot = Routines();
  for (auto& s : snapshot) {
    if (!s->running || s->resuming || s->wait != RoutineState::Wait::EndOfFrame) continue;
    // A wait begun during this very step belongs to the next frame's end.
    if (s->waitFrame == Time::frameCount && s->waitBeganAtEndOfFrame) continue;
    if (s->ownerToken.expired())
      Stop(s);
    else
      Resume(s);
  }
  gInEndOfFrame = false;
  DropEnded();
}

int RoutineScheduler::RunningCount() {
  return static_cast<int>(
      std::count_if(Routines().begin(), Routines().end(), [](auto& s) { return s->running; }));
}

void RoutineScheduler::Clear() {
  while (!Routines().empty()) {
    auto snapshot = std::move(Routines());
    Routines().clear();
    for (auto& s : snapshot) Stop(s);
  }
}
