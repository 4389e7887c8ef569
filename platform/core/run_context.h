// Everything one engine run owns: the tweens, routines and delayed calls, the HTTP queue, the
// reachability check, the SDK stand-ins, the automation registry and the settings. Each subsystem
// keeps its state here instead of in statics of its own, so ending a run ends all of it at once
// and nothing of one run (a late answer, a due timer, a waiting ad) reaches the next.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

class RunContext {
 public:
  // This run's state of type T (default-constructed on first use; safe from worker threads).
  // Valid until the run ends (End()).
  template <class T>
  static T& Get() {
    static const size_t id = NextId();
    if (void* p = Slot(id).load(std::memory_order_acquire)) return *static_cast<T*>(p);
    return *static_cast<T*>(Make(id, [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
  }

  // Ends the run: every state is destroyed, the last made first (so a state may use the ones made
  // before it while it goes), and the next use of any of them starts a fresh run. The engine calls
  // it at shutdown, after its subsystems have stopped their threads.
  static void End();

  // Runs `reset` at the end of every run, after the states are destroyed: how a RunLocal
  // (platform/core/run_local.h) goes back to its first value. Registered once, at static start.
  static void AtEnd(std::function<void()> reset);

  // Counts ended runs: what was started in one run can tell that its run is over.
  static unsigned Generation();

  static constexpr size_t kMaxStates = 64;  // state types a run can hold

 private:
  static size_t NextId();
  static std::atomic<void*>& Slot(size_t id);
  static void* Make(size_t id, std::shared_ptr<void> (*make)());
};
