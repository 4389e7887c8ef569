// Work the desktop hands to a worker thread, run on the page's only thread instead: posted now,
// run at the start of a later frame (step 1), in the order posted.
#pragma once
#include <functional>

namespace DeferredWork {
// Queues `fn` to run at the start of the next frame. Safe to call from a posted function.
void Post(std::function<void()> fn);
// Runs what was queued before this call, in order (step 1 of each frame).
void RunQueued();
// Number of functions waiting.
int Pending();
}  // namespace DeferredWork
