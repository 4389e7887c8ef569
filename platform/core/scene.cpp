// Scenes and the scene manager: registration, asynchronous loads (one preparation step per frame,
// in step 9), and activation, which replaces the current scene and keeps the objects marked to
// survive loads.
#include "platform/core/scene.h"

#include <chrono>
#include <deque>

#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/net/outside_text.h"

namespace {
struct Registered {
  std::string name;
  SceneDef def;
};
// The lists below live for the whole run and are never destroyed: objects still alive when the
// program exits reach them from their destructors.
std::vector<Registered>& Scenes() {
  static auto* value = new std::vector<Registered>();  // index = build index
  return *value;
}

struct PendingLoad {
  size_t scene;
  std::shared_ptr<AsyncOperation> op;
  size_t nextStep = 0;
  bool immediate = false;  // LoadScene: all steps and activation in one go
};
std::deque<PendingLoad>& Loads() {
  static auto* value = new std::deque<PendingLoad>();
  return *value;
}
std::unique_ptr<Scene>& Active() {
  static auto* value = new std::unique_ptr<Scene>();
  return *value;
}
Scene* gBuilding = nullptr;

int IndexOf(const std::string& name) {
  for (size_t i = 0; i < Scenes().size(); ++i)
    if (Scenes()[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AsyncOperation> Queue(int index, const std::string& what, bool immediate) {
  auto op = std::make_shared<AsyncOperation>();
  if (index < 0 || index >= static_cast<int>(Scenes().size())) {
    // The operation never completes, so a loading screen waits instead of acting on a scene
    // that is not there.
    Log::Error("no scene " + what + " is registered; register it with SceneManager::Register before loading");
    return op;
  }
  Loads().push_back({static_cast<size_t>(index), op, 0, immediate});
  return op;
}

void Activate(PendingLoad& load) {
  const std::string name = Scenes()[load.scene].name;
  std::function<void()> build = Scenes()[load.scene].def.build;
  Scene* old = SceneManager::ActiveScene();

  // OnDestroy may create objects in the old scene; they go too (a few rounds at most).
  for (int round = 0; round < 8; ++round) {
    std::vector<Ref<GameObject>> doomed;
    for (auto& root : old->Roots())
      if (!root->dontDestroyOnLoad) doomed.emplace_back(root.get());
    if (doomed.empty()) break;
    for (auto& r : doomed)
      if (GameObject* o = r.Get()) Lifecycle::DestroyNow(o);
  }

  auto next = std::make_unique<Scene>(name);
  for (auto& root : old->Roots()) {
    if (!root || !root->dontDestroyOnLoad) continue;  // only after a runaway OnDestroy: dropped
    std::vector<GameObject*> all;
    Lifecycle::CollectObjects(root.get(), all);
    for (auto* o : all) Lifecycle::SetScene(o, next.get());
    next->Roots().push_back(std::move(root));
  }
  old->Roots().clear();
  Active() = std::move(next);

  gBuilding = Active().get();
  if (build) build();
  gBuilding = nullptr;
  Active()->loaded = true;

  std::vector<Ref<GameObject>> roots;
  for (auto& root : Active()->Roots()) roots.emplace_back(root.get());
  for (auto& r : roots)
    if (GameObject* o = r.Get()) Lifecycle::RefreshSubtree(o);
  load.op->progress = 1.0f;
  load.op->isDone = true;
  Log::Info("scene " + name + " loaded");
}

void RunStep(size_t scene, size_t step) {
  std::function<void()> fn = Scenes()[scene].def.steps[step];  // a step may register more scenes
  if (fn) fn();
}
}  // namespace

Scene::~Scene() { roots_.clear(); }

void SceneManager::Register(const std::string& name, SceneDef def) {
  int i = IndexOf(name);
  if (i >= 0)
    Scenes()[i].def = std::move(def);
  else
    Scenes().push_back({name, std::move(def)});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return Queue(IndexOf(name), "named " + OutsideText::ForLog(name), false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Queue(buildIndex, "with build index " + std::to_string(buildIndex), false);
}

void SceneManager::LoadScene(const std::string& name) {
  Queue(IndexOf(name), "named " + OutsideText::ForLog(name), true);  // a name may come from the command line
}

Scene* SceneManager::ActiveScene() {
  if (!Active()) {
    // Objects made before any load live in an untitled scene that the first load replaces.
    Active() = std::make_unique<Scene>("Untitled");
    Active()->loaded = true;
  }
  return Active().get();
}

Scene* SceneManager::BuildTarget() { return gBuilding ? gBuilding : ActiveScene(); }

void Lifecycle::AdvanceSceneLoads() {
  if (Loads().empty()) return;
  PendingLoad& load = Loads().front();
  const size_t steps = Scenes()[load.scene].def.steps.size();
  if (load.immediate) {
    while (load.nextStep < Scenes()[load.scene].def.steps.size()) RunStep(load.scene, load.nextStep++);
  } else if (load.nextStep < steps) {
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> budget(SceneManager::stepBudgetSeconds);
    do {
      RunStep(load.scene, load.nextStep++);
    } while (load.nextStep < steps && std::chrono::steady_clock::now() - start < budget);
    load.op->progress = 0.9f * static_cast<float>(load.nextStep) / static_cast<float>(steps);
    return;  // activation at the earliest next frame, so the full bar is seen
  }
  load.op->progress = 0.9f;
  if (!load.immediate && !load.op->allowSceneActivation) return;
  PendingLoad current = load;
  Loads().pop_front();
  Activate(current);
}

void Lifecycle::UnloadAllScenes() {
  Loads().clear();
  if (!Active()) return;
  std::vector<Ref<GameObject>> roots;
  for (auto& root : Active()->Roots()) roots.emplace_back(root.get());
  for (auto& r : roots)
    if (GameObject* o = r.Get()) DestroyNow(o);
  Active().reset();
  gBuilding = nullptr;
}

void Lifecycle::ForgetScenes() {
  Loads().clear();
  Scenes().clear();
}
