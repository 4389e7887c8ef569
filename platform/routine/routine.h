// Timed step routines as C++20 coroutines, started and owned by a component.
//
//   Routine Show() { Prepare(); co_await WaitForSeconds(timeWait); Reveal(); }
//   StartCoroutine(Show());
//
// A routine runs at once, inside StartCoroutine, up to its first wait. A wait of zero seconds
// resumes on the next frame. Deactivating or destroying the owner's object ends the routine for
// good (its locals are destroyed); disabling the component alone does not.
#pragma once
#include <functional>
#include <memory>

#include "platform/routine/coroutine_support.h"

class Tween;
class HttpRequest;
struct RoutineState;

// Resume on the next frame.
struct NextFrame {};
// Resume once this many seconds of game time have passed.
struct WaitForSeconds {
  float seconds = 0;
};
// Resume once this many seconds of real (wall) time have passed.
struct WaitForSecondsRealtime {
  float seconds = 0;
};
// Resume at the end of this frame, after rendering (screen capture happens there).
struct WaitForEndOfFrame {};
// Resume on the first frame at which the predicate holds (checked once per frame).
struct WaitUntil {
  std::function<bool()> predicate;
};
// Resume on the first frame at which the predicate no longer holds.
struct WaitWhile {
  std::function<bool()> predicate;
};

// A handle to a started routine; awaitable (resumes when that routine has ended).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  // True until the routine returns or is stopped.
  bool IsRunning() const;
  explicit operator bool() const { return state_ != nullptr; }
  const std::shared_ptr<RoutineState>& State() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

// The coroutine type. Move-only; it does nothing until handed to StartCoroutine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();
  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  struct promise_type {
    std::shared_ptr<RoutineState> state;  // set by the scheduler before the first resume
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    // Each wait records its condition in `state` and suspends; the scheduler resumes.
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(const RoutineHandle& other);
    std::suspend_always await_transform(const Tween& tween);          // resumes when the tween ends
    std::suspend_always await_transform(const HttpRequest& request);  // resumes once delivered
  };

 private:
  Handle handle_;
};
