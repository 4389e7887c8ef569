// The queue of deferred main-thread work (see deferred_work.h).
#include "platform/backend/web/deferred_work.h"

#include <deque>

namespace {
std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> queue;
  return queue;
}
}  // namespace

namespace DeferredWork {

void Post(std::function<void()> fn) {
  if (fn) Queue().push_back(std::move(fn));
}

void RunQueued() {
  // What runs may post more; that waits for the next call, so a task that re-posts itself
  // cannot hold the frame.
  std::deque<std::function<void()>> batch;
  batch.swap(Queue());
  for (auto& fn : batch) fn();
}

int Pending() { return static_cast<int>(Queue().size()); }

}  // namespace DeferredWork
