// The lifecycle bookkeeping: which components are awake and enabled, the phases of the frame that
// walk them, the destroy queue and the delayed calls. Most registered components sit on templates
// and hidden panels, so the per-frame phases walk a second, shorter list: the components whose
// OnEnable has run, in registration order. A phase stops at the components registered after it
// began (they wait for the next phase), and one enabled mid-phase further down the list is still
// reached, as if the phase walked every registered component.
#include "platform/core/lifecycle.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/scene.h"
#include "platform/routine/routine_scheduler.h"

namespace {
// The lists below are the run's (RunContext). Each lets go of its components (marks them
// unregistered, not running) when it is emptied: by Reset before the run ends, or as it goes
// with a run ended without Reset (RunContext::End alone). An object that outlives the run never
// reaches them.
struct Registered {
  std::vector<Component*> list;
  void LetGo() {
    for (auto* c : list)
      if (c) Lifecycle::SetRegistryIndex(c, -1);
    list.clear();
  }
  ~Registered() { LetGo(); }
};
std::vector<Component*>& Components() { return RunContext::Get<Registered>().list; }
bool gHoles = false;
uint64_t gNextOrder = 0;  // never reset, so orders stay unique across engine runs

// The running lists: every registered component with enableSent_ set (kAll), those of them whose
// Start has not run yet (kStart, walked for Start, so a frame does not pass every running component
// to find the few new ones), and those whose class overrides Update, LateUpdate or FixedUpdate, each
// sorted by order_. Entries are added as soon as OnEnable runs (a phase in progress sees them if they lie
// ahead of it); a component that is disabled keeps its entries until the next phase starts, and
// one that is freed has them emptied at once, so no list ever holds a dangling pointer.
struct Runner {
  Component* c;
  uint64_t order;
};
enum RunList : size_t { kAll, kStart, kUpdate, kLateUpdate, kFixedUpdate, kGui, kRunLists };
constexpr uint8_t kCallsGui = 0x80;  // kept with the phase bits in calls_, never asked of a class
constexpr uint8_t kListCall[kRunLists] = {
    0, 0, Component::kCallsUpdate, Component::kCallsLateUpdate, Component::kCallsFixedUpdate, kCallsGui};
struct RunLists {
  std::vector<Runner> lists[kRunLists];
  void LetGo() {
    for (const Runner& r : lists[kAll])
      if (r.c) Lifecycle::SetNotRunning(r.c);
    for (auto& list : lists) list.clear();
  }
  ~RunLists() { LetGo(); }
};
std::vector<Runner>& Runners(size_t list) { return RunContext::Get<RunLists>().lists[list]; }
bool OnList(size_t list, const Component* c, uint8_t calls) {
  if (list == kStart) return !c->started;
  return list == kAll || (calls & kListCall[list]) != 0;
}
bool gRunnersStale = false;              // an entry was emptied or its component stopped running
std::vector<Runner>* gWalked = nullptr;  // the list a phase is walking
size_t gCursor = 0;                      // the entry it is at

bool ByOrder(const Runner& r, uint64_t order) { return r.order < order; }
std::vector<Ref<GameObject>>& DestroyObjects() { return RunContext::Get<std::vector<Ref<GameObject>>>(); }
std::vector<Ref<Component>>& DestroyComponents() { return RunContext::Get<std::vector<Ref<Component>>>(); }

struct Timer {
  double due;
  uint64_t order;
  std::weak_ptr<bool> token;
  std::function<void()> fn;
};
std::vector<Timer>& Timers() { return RunContext::Get<std::vector<Timer>>(); }
uint64_t gTimerOrder = 0;

void Compact() {
  if (!gHoles) return;
  size_t w = 0;
  for (size_t r = 0; r < Components().size(); ++r) {
    Component* c = Components()[r];
    if (!c) continue;
    Components()[w] = c;
    Lifecycle::SetRegistryIndex(c, static_cast<long>(w));
    ++w;
  }
  Components().resize(w);
  gHoles = false;
}

void MarkPending(GameObject* o) {
  std::vector<GameObject*> all;
  Lifecycle::CollectObjects(o, all);
  for (auto* x : all) Lifecycle::SetDestroyPending(x);
}
}  // namespace

void Lifecycle::SetRegistryIndex(Component* c, long index) { c->registryIndex_ = index; }
void Lifecycle::SetDestroyPending(GameObject* o) { o->destroyPending_ = true; }
void Lifecycle::SetNotRunning(Component* c) { c->running_ = false; }

void Lifecycle::StartRunning(Component* c) {
  if (c->running_ || c->registryIndex_ < 0) return;
  c->running_ = true;
  for (size_t list = 0; list < kRunLists; ++list) {
    if (!OnList(list, c, c->calls_)) continue;
    auto& v = Runners(list);
    // Usually the newest component: an append. Otherwise its place by order; one that lands at or
    // before the entry a phase is at moves that entry on, so the phase neither repeats nor skips.
    auto at = v.empty() || v.back().order < c->order_
                  ? v.end()
                  : std::lower_bound(v.begin(), v.end(), c->order_, ByOrder);
    const auto pos = static_cast<size_t>(at - v.begin());
    v.insert(at, Runner{c, c->order_});
    if (gWalked == &v && pos <= gCursor) ++gCursor;
  }
}

void Lifecycle::StopRunning(Component* c) {
  if (c->running_) gRunnersStale = true;
}

void Lifecycle::Register(Component* c) {
  c->registryIndex_ = static_cast<long>(Components().size());
  c->order_ = gNextOrder++;
  c->calls_ = static_cast<uint8_t>(c->PhaseCalls() | (c->CallsOnGui() ? kCallsGui : 0) |
                                   (c->CallsTriggers() ? Component::kCallsTriggers : 0));
  Components().push_back(c);
}

void Lifecycle::Unregister(Component* c) {
  if (c->running_) {
    for (size_t list = 0; list < kRunLists; ++list) {
      if (list != kStart && !OnList(list, c, c->calls_)) continue;
      auto& v = Runners(list);
      auto at = std::lower_bound(v.begin(), v.end(), c->order_, ByOrder);
      // kStart lets go of a component once its Start has run.
      assert((list == kStart || (at != v.end() && at->c == c)) &&
             "a running component is missing from a running list");
      if (at != v.end() && at->c == c) at->c = nullptr;
    }
    c->running_ = false;
    gRunnersStale = true;
  }
  if (c->registryIndex_ < 0) return;
  auto i = static_cast<size_t>(c->registryIndex_);
  if (i < Components().size() && Components()[i] == c) {
    Components()[i] = nullptr;
    gHoles = true;
  }
  c->registryIndex_ = -1;
}

size_t Lifecycle::Size() { return Components().size(); }
Component* Lifecycle::At(size_t i) { return i < Components().size() ? Components()[i] : nullptr; }

void Lifecycle::SetScene(GameObject* o, Scene* s) { o->scene_ = s; }

void Lifecycle::AttachQuietly(GameObject* o, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = o;
  o->components_.push_back(std::move(c));
  Register(raw);
}

void Lifecycle::SetActiveQuietly(GameObject* o, bool on) { o->activeSelf_ = on; }

// ---- Awake / OnEnable / OnDisable ----
void Lifecycle::SyncState(Component* c, bool active) {
  if (active && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    active = c->gameObject_->activeInHierarchy() && !c->gameObject_->IsDestroyed();
  }
  const bool want = active && c->enabled_ && !c->destroyQueued_;
  if (want && !c->enableSent_) {
    c->enableSent_ = true;
    StartRunning(c);
    c->OnEnable();
  } else if (!want && c->enableSent_) {
    c->enableSent_ = false;
    StopRunning(c);
    c->OnDisable();
  }
}

namespace {
// Brings one component in line; returns whether its object is active (routines of inactive
// objects end, which the caller may do in bulk).
bool Sync(Component* c, bool stopRoutines) {
  GameObject* o = c->gameObject();
  if (!o) return false;
  Scene* s = o->scene();
  bool active = o->activeInHierarchy() && !o->IsDestroyed();
  if (!s || !s->loaded || o->IsDestroyed()) return active;
  Lifecycle::SyncState(c, active);
  active = o->activeInHierarchy() && !o->IsDestroyed();
  if (!active && stopRoutines) RoutineScheduler::StopOwnedBy(c);
  return active;
}
}  // namespace

void Lifecycle::Refresh(Component* c) { Sync(c, true); }

void Lifecycle::RefreshSubtree(GameObject* root) {
  std::vector<Component*> comps;
  CollectComponents(root, comps);
  std::vector<std::weak_ptr<bool>> alive;  // a callback may remove a component of the snapshot
  alive.reserve(comps.size());
  for (auto* c : comps) alive.emplace_back(c->Token());
  std::vector<Component*> inactive;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (alive[i].expired()) continue;
    if (!Sync(comps[i], false)) inactive.push_back(comps[i]);
  }
  if (!inactive.empty()) RoutineScheduler::StopOwnedByAny(inactive);
}

void Lifecycle::CollectComponents(GameObject* root, std::vector<Component*>& out) {
  for (auto& c : root->components_) out.push_back(c.get());
  for (auto& child : root->transform_->OwnedChildren()) CollectComponents(child.get(), out);
}

void Lifecycle::CollectObjects(GameObject* root, std::vector<GameObject*>& out) {
  out.push_back(root);
  for (auto& child : root->transform_->OwnedChildren()) CollectObjects(child.get(), out);
}

// ---- phases ----
bool Lifecycle::IsLive(const Component* c) {
  return c->enableSent_ && !c->destroyQueued_ && !c->gameObject_->destroyPending_;
}

void Lifecycle::PruneRunners() {
  if (!gRunnersStale || gWalked) return;
  // A component leaves all its lists together: they are pruned by the same test.
  for (size_t list = 0; list < kRunLists; ++list) {
    auto& v = Runners(list);
    size_t w = 0;
    for (const Runner& r : v) {
      if (!r.c) continue;
      if (!r.c->enableSent_) {
        if (list == kAll) r.c->running_ = false;
        continue;
      }
      if (list == kStart && r.c->started) continue;
      v[w++] = r;
    }
    v.resize(w);
  }
  gRunnersStale = false;
}

size_t Lifecycle::RunningSize() {
  PruneRunners();
  return Runners(kAll).size();
}

namespace {
// Calls fn on each live component of `list` registered before `limit`, in registration order.
// The list may grow while fn runs (by index, so that is safe); gCursor keeps the place.
template <class Fn>
void WalkRunning(size_t list, uint64_t limit, Fn&& fn) {
  assert(!gWalked && "a frame phase started inside another");
  Lifecycle::PruneRunners();
  auto& v = Runners(list);
  gWalked = &v;
  for (gCursor = 0; gCursor < v.size(); ++gCursor) {
    const Runner r = v[gCursor];
    if (r.order >= limit) break;
    if (r.c && Lifecycle::IsLive(r.c)) fn(r.c);
  }
  gWalked = nullptr;
}
}  // namespace

void Lifecycle::FixedUpdate() {
  WalkRunning(kFixedUpdate, gNextOrder, [](Component* c) {
    if (c->started) c->FixedUpdate();
  });
}

void Lifecycle::StartAndUpdate() {
  const uint64_t limit = gNextOrder;  // both passes stop at the same components
  bool anyStarted = false;
  WalkRunning(kStart, limit, [&anyStarted](Component* c) {
    if (!c->started) {
      c->started = true;
      anyStarted = true;
      c->Start();
    }
  });
  if (anyStarted) gRunnersStale = true;  // their kStart entries go at the next prune
  WalkRunning(kUpdate, limit, [](Component* c) {
    if (c->started) c->Update();
  });
}

void Lifecycle::LateUpdate() {
  WalkRunning(kLateUpdate, gNextOrder, [](Component* c) {
    if (c->started) c->LateUpdate();
  });
}

void Lifecycle::GuiOfRunning() {
  // Like the drawing walk, this reaches objects destroyed this frame too (they go in step 9).
  assert(!gWalked && "a frame phase started inside another");
  PruneRunners();
  auto& v = Runners(kGui);
  gWalked = &v;
  const uint64_t limit = gNextOrder;
  for (gCursor = 0; gCursor < v.size(); ++gCursor) {
    const Runner r = v[gCursor];
    if (r.order >= limit) break;
    if (r.c && r.c->enableSent_ && r.c->gameObject_->activeInHierarchy()) r.c->OnGUI();
  }
  gWalked = nullptr;
}

void Lifecycle::SendApplicationPause(bool paused) {
  const size_t n = Size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = At(i); c && c->awoken_ && !c->gameObject_->IsDestroyed())
      c->OnApplicationPause(paused);
}

void Lifecycle::SendApplicationQuit() {
  const size_t n = Size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = At(i); c && c->awoken_ && !c->gameObject_->IsDestroyed()) c->OnApplicationQuit();
}

// ---- timers ----
void Lifecycle::AddTimer(double dueGameTime, std::weak_ptr<bool> token, std::function<void()> fn) {
  Timers().push_back({dueGameTime, gTimerOrder++, std::move(token), std::move(fn)});
}

void Lifecycle::RunDueTimers() {
  std::vector<Timer> due;
  auto keep = std::remove_if(Timers().begin(), Timers().end(), [&](Timer& t) {
    if (t.token.expired()) return true;
    if (t.due > gameClock + kClockEpsilon) return false;
    due.push_back(std::move(t));
    return true;
  });
  Timers().erase(keep, Timers().end());
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& t : due)
    if (!t.token.expired()) t.fn();
}

// ---- destruction ----
void Lifecycle::QueueDestroy(GameObject* o) {
  if (!o || o->destroyPending_ || o->destroyed_) return;
  MarkPending(o);
  DestroyObjects().emplace_back(o);
}

void Lifecycle::QueueDestroy(Component* c) {
  if (!c || c->destroyQueued_ || !c->gameObject_) return;
  c->destroyQueued_ = true;
  DestroyComponents().emplace_back(c);
}

void Lifecycle::DestroyNow(GameObject* o) {
  if (!o) return;
  Ref<GameObject> self(o);
  std::vector<GameObject*> objs;
  CollectObjects(o, objs);
  for (auto* x : objs) {
    x->destroyPending_ = true;
    x->destroyed_ = true;
  }
  std::vector<Ref<Component>> comps;
  std::vector<Component*> raw;
  CollectComponents(o, raw);
  comps.reserve(raw.size());
  for (auto* c : raw) comps.emplace_back(c);
  for (auto& r : comps)
    if (Component* c = r.Get(); c && c->enableSent_) {
      c->enableSent_ = false;
      StopRunning(c);
      c->OnDisable();
    }
  for (auto& r : comps)
    if (Component* c = r.Get(); c && c->awoken_) c->OnDestroy();
  raw.clear();
  for (auto& r : comps)
    if (Component* c = r.Get()) raw.push_back(c);
  RoutineScheduler::StopOwnedByAny(raw);
  if (!self) return;  // freed by one of the callbacks

  Transform* parent = o->transform_->Parent();
  auto* list = parent ? &parent->OwnedChildren() : (o->scene_ ? &o->scene_->Roots() : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == o; });
  if (it == list->end()) return;
  std::unique_ptr<GameObject> gone = std::move(*it);
  list->erase(it);
}

namespace {
void DestroyComponentNow(Component* c) {
  Ref<Component> self(c);
  Lifecycle::EndComponent(c);
  if (Component* alive = self.Get(); alive && alive->gameObject())
    alive->gameObject()->RemoveComponentNow(alive);
}
}  // namespace

void Lifecycle::EndComponent(Component* c) {
  Ref<Component> self(c);
  if (c->enableSent_) {
    c->enableSent_ = false;
    StopRunning(c);
    c->OnDisable();
  }
  if (self && c->awoken_) c->OnDestroy();
  if (self) RoutineScheduler::StopOwnedBy(c);
}

void Lifecycle::RemoveDestroyed() {
  // OnDestroy may destroy more; keep going until the queues are empty.
  for (int round = 0; !DestroyObjects().empty() || !DestroyComponents().empty(); ++round) {
    if (round == 1000) {
      Log::Error("objects keep destroying each other in OnDestroy; the rest waits for the next frame");
      break;
    }
    auto comps = std::move(DestroyComponents());
    auto objs = std::move(DestroyObjects());
    DestroyComponents().clear();
    DestroyObjects().clear();
    for (auto& r : comps)
      if (Component* c = r.Get()) DestroyComponentNow(c);
    for (auto& r : objs)
      if (GameObject* o = r.Get(); o && !o->destroyed_) DestroyNow(o);
  }
  Compact();
}

void Lifecycle::Reset() {
  DestroyObjects().clear();
  DestroyComponents().clear();
  Timers().clear();
  RunContext::Get<Registered>().LetGo();
  gHoles = false;
  RunContext::Get<RunLists>().LetGo();
  gRunnersStale = false;
  gameClock = 0.0;
  realClock = 0.0;
}
