// The per-run state store: one slot a state type, filled on first use, emptied when the run ends.
#include "platform/core/run_context.h"

#include <cassert>
#include <mutex>
#include <utility>
#include <vector>

namespace {
struct Made {
  size_t id;
  std::shared_ptr<void> state;
};

// Never destroyed: a worker thread still running at exit must not meet freed slots.
struct Store {
  std::mutex mutex;  // guards made and the filling of slots
  std::vector<Made> made;
  std::atomic<void*> slots[RunContext::kMaxStates] = {};
  std::atomic<size_t> nextId{0};
  std::atomic<unsigned> generation{0};
  std::vector<std::function<void()>> atEnd;  // guarded by mutex
};

Store& TheStore() {
  static Store* store = new Store();
  return *store;
}
}  // namespace

size_t RunContext::NextId() {
  const size_t id = TheStore().nextId.fetch_add(1);
  assert(id < kMaxStates && "more per-run state types than RunContext has slots");
  return id;
}

std::atomic<void*>& RunContext::Slot(size_t id) { return TheStore().slots[id]; }

void* RunContext::Make(size_t id, std::shared_ptr<void> (*make)()) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (void* p = s.slots[id].load(std::memory_order_acquire)) return p;  // another thread made it
  std::shared_ptr<void> state = make();
  void* p = state.get();
  s.made.push_back({id, std::move(state)});
  s.slots[id].store(p, std::memory_order_release);
  return p;
}

void RunContext::End() {
  Store& s = TheStore();
  std::vector<Made> ending;
  {
    std::lock_guard lock(s.mutex);
    ending = std::move(s.made);
    s.made.clear();
  }
  // Last made first; each slot stays filled while its state is destroyed, so the states made
  // before it are still there for its destructor.
  while (!ending.empty()) {
    Made m = std::move(ending.back());
    ending.pop_back();
    m.state.reset();
    s.slots[m.id].store(nullptr, std::memory_order_release);
  }
  std::vector<std::function<void()>> resets;
  {
    std::lock_guard lock(s.mutex);
    resets = s.atEnd;
  }
  for (const auto& reset : resets) reset();
  s.generation.fetch_add(1);
}

void RunContext::AtEnd(std::function<void()> reset) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.atEnd.push_back(std::move(reset));
}

unsigned RunContext::Generation() { return TheStore().generation.load(); }
