// The scheduler behind Component::StartCoroutine: the list of running routines, their waits, and
// the two places of the frame where they resume (step 4 and step 8). Internal to the engine layer.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/routine/coroutine_support.h"
#include "platform/routine/routine.h"

class Component;
struct TweenCore;
struct HttpRequestState;

struct RoutineState {
  enum class Wait { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, While, Routine, Tween, Http };

  Routine::Handle handle;      // the coroutine frame, owned until the routine ends
  Component* owner = nullptr;  // valid while ownerToken is alive
  std::weak_ptr<bool> ownerToken;
  bool running = true;    // false once it returned or was stopped
  bool resuming = false;  // executing now: a stop is carried out when it next suspends
  bool stopRequested = false;

  Wait wait = Wait::None;
  int waitFrame = 0;  // Time::frameCount when the wait began
  bool waitBeganAtEndOfFrame = false;
  double until = 0.0;  // due clock value for the timed waits
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> other;
  std::shared_ptr<TweenCore> tween;
  std::shared_ptr<HttpRequestState> http;
  // Routines waiting for this one to end (resumed at once when it ends during step 4).
  std::vector<std::weak_ptr<RoutineState>> waiters;
};

class RoutineScheduler {
 public:
  // Takes over the coroutine and runs it up to its first wait. Empty handle if `r` is empty.
  static RoutineHandle Start(Component* owner, Routine r);
  // Ends a routine for good (its frame is destroyed, so its locals are). Safe on ended ones.
  static void Stop(const std::shared_ptr<RoutineState>& s);
  static void StopOwnedBy(const Component* owner);
  // Ends every routine whose owner is in `owners`.
  static void StopOwnedByAny(const std::vector<Component*>& owners);
  // Step 4: resumes routines whose wait is over.
  static void ResumeDue();
  // Step 8: resumes routines waiting for the end of the frame.
  static void ResumeEndOfFrame();
  static int RunningCount();
  // True during step 8 (a wait for the end of the frame begun there means the next frame's end).
  static bool InEndOfFrame();
  // Ends every routine (shutdown).
  static void Clear();
};
