// The engine's bookkeeping behind objects and components: the list of live components walked by
// the frame loop, Awake/OnEnable/OnDisable bookkeeping, the destroy queue and the delayed calls.
// Internal to the engine layer; game code uses GameObject, Component and Engine.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/run_local.h"

class Component;
class GameObject;
class Scene;

class Lifecycle {
 public:
  // The clocks in double precision (Time holds float copies); seconds since Engine::Init.
  static inline RunLocal<double> gameClock{0.0};
  static inline RunLocal<double> realClock{0.0};
  // Tolerance when comparing a clock with a due time, so frame lengths that do not add up exactly
  // (1/60 s) still reach a due time on the frame that should.
  static constexpr double kClockEpsilon = 1e-6;

  // Registry of every component attached to an object (walked by index by the phases).
  static void Register(Component* c);
  static void Unregister(Component* c);
  // Number of slots at this moment: a phase walks [0, size) so components added during it wait.
  static size_t Size();
  static Component* At(size_t i);

  // Brings a component's Awake/OnEnable/OnDisable state in line with its object and scene.
  static void Refresh(Component* c);
  // The same for every component at and under `root` (a snapshot is taken first).
  static void RefreshSubtree(GameObject* root);
  // Components at and under `root`, self first then children depth-first.
  static void CollectComponents(GameObject* root, std::vector<Component*>& out);
  static void CollectObjects(GameObject* root, std::vector<GameObject*>& out);
  // Moves an object (not its children) into another scene's bookkeeping.
  static void SetScene(GameObject* o, Scene* s);
  // Instantiate's helpers: attach without waking, and switch activeSelf without callbacks.
  static void AttachQuietly(GameObject* o, std::unique_ptr<Component> c);
  static void SetActiveQuietly(GameObject* o, bool on);

  // Frame phases (called from Engine::RunFrame only).
  static void FixedUpdate();
  static void StartAndUpdate();
  static void LateUpdate();
  // OnGUI of the running components whose class has one, in registration order (a frame that is
  // not drawn: its labels are ignored, but the calls are made).
  static void GuiOfRunning();
  static void RunDueTimers();
  // Step 9: removes the objects and components queued for destruction (until none are left).
  static void RemoveDestroyed();
  static void SendApplicationPause(bool paused);
  static void SendApplicationQuit();

  // Queues (Destroy) and timers (delayed Destroy, Component::Invoke).
  static void QueueDestroy(GameObject* o);
  static void QueueDestroy(Component* c);
  static void AddTimer(double dueGameTime, std::weak_ptr<bool> token, std::function<void()> fn);

  // Runs OnDisable/OnDestroy for `o` and everything under it, ends their routines and deletes it.
  static void DestroyNow(GameObject* o);

  // Scene loads (implemented in scene.cpp): one step per frame, activation, shutdown.
  static void AdvanceSceneLoads();
  static void UnloadAllScenes();
  // Forgets the registered scenes, so build indices start again with the next registrations.
  static void ForgetScenes();

  // Pieces of the above, shared with the free functions of the engine files.
  static void SetRegistryIndex(Component* c, long index);
  static void SetDestroyPending(GameObject* o);
  static void SetNotRunning(Component* c);  // off every running list, which are gone or going
  static void SyncState(Component* c, bool objectActive);
  static bool IsLive(const Component* c);  // enabled, active, awake and not being destroyed
  // The list the per-frame phases walk (components whose OnEnable has run): joining it when
  // OnEnable runs, leaving it (at the next phase's start) after OnDisable, or at once when freed.
  static void StartRunning(Component* c);
  static void StopRunning(Component* c);
  static void PruneRunners();
  // How many components the per-frame phases walk (those on that list, once pruned).
  static size_t RunningSize();
  static void EndComponent(Component* c);  // OnDisable/OnDestroy and routines of one component

  // Drops every queue, timer and registry entry (Engine::Shutdown, after the scenes are gone).
  static void Reset();
};
