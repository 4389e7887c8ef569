// Scenes and the scene manager: registration, asynchronous loads (one preparation step per frame,
// in step 9), and activation, which replaces the current scene and keeps the objects marked to
// survive loads.
#include "platform/core/scene.h"

#include <deque>

#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"

namespace {
struct Registered {
  std::string name;
  SceneDef def;
};
std::vector<Registered> gScenes;  // index = build index

struct PendingLoad {
  size_t scene;
  std::shared_ptr<AsyncOperation> op;
  size_t nextStep = 0;
  bool immediate = false;  // LoadScene: all steps and activation in one go
};
std::deque<PendingLoad> gLoads;
std::unique_ptr<Scene> gActive;
Scene* gBuilding = nullptr;

int IndexOf(const std::string& name) {
  for (size_t i = 0; i < gScenes.size(); ++i)
    if (gScenes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AsyncOperation> Queue(int index, const std::string& what, bool immediate) {
  auto op = std::make_shared<AsyncOperation>();
  if (index < 0 || index >= static_cast<int>(gScenes.size())) {
    // The operation never completes, so a loading screen waits instead of acting on a scene
    // that is not there.
    Log::Error("no scene " + what + " is registered; register it with SceneManager::Register before loading");
    return op;
  }
  gLoads.push_back({static_cast<size_t>(index), op, 0, immediate});
  return op;
}

void Activate(PendingLoad& load) {
  const std::string name = gScenes[load.scene].name;
  std::function<void()> build = gScenes[load.scene].def.build;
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
  gActive = std::move(next);

  gBuilding = gActive.get();
  if (build) build();
  gBuilding = nullptr;
  gActive->loaded = true;

  std::vector<Ref<GameObject>> roots;
  for (auto& root : gActive->Roots()) roots.emplace_back(root.get());
  for (auto& r : roots)
    if (GameObject* o = r.Get()) Lifecycle::RefreshSubtree(o);
  load.op->progress = 1.0f;
  load.op->isDone = true;
  Log::Info("scene " + name + " loaded");
}

void RunStep(size_t scene, size_t step) {
  std::function<void()> fn = gScenes[scene].def.steps[step];  // a step may register more scenes
  if (fn) fn();
}
}  // namespace

Scene::~Scene() { roots_.clear(); }

void SceneManager::Register(const std::string& name, SceneDef def) {
  int i = IndexOf(name);
  if (i >= 0)
    gScenes[i].def = std::move(def);
  else
    gScenes.push_back({name, std::move(def)});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return Queue(IndexOf(name), "named " + name, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Queue(buildIndex, "with build index " + std::to_string(buildIndex), false);
}

void SceneManager::LoadScene(const std::string& name) { Queue(IndexOf(name), "named " + name, true); }

Scene* SceneManager::ActiveScene() {
  if (!gActive) {
    // Objects made before any load live in an untitled scene that the first load replaces.
    gActive = std::make_unique<Scene>("Untitled");
    gActive->loaded = true;
  }
  return gActive.get();
}

Scene* SceneManager::BuildTarget() { return gBuilding ? gBuilding : ActiveScene(); }

void Lifecycle::AdvanceSceneLoads() {
  if (gLoads.empty()) return;
  PendingLoad& load = gLoads.front();
  const size_t steps = gScenes[load.scene].def.steps.size();
  if (load.immediate) {
    while (load.nextStep < gScenes[load.scene].def.steps.size()) RunStep(load.scene, load.nextStep++);
  } else if (load.nextStep < steps) {
    RunStep(load.scene, load.nextStep++);
    load.op->progress = 0.9f * static_cast<float>(load.nextStep) / static_cast<float>(steps);
    return;  // activation at the earliest next frame, so the full bar is seen
  }
  load.op->progress = 0.9f;
  if (!load.immediate && !load.op->allowSceneActivation) return;
  PendingLoad current = load;
  gLoads.pop_front();
  Activate(current);
}

void Lifecycle::UnloadAllScenes() {
  gLoads.clear();
  if (!gActive) return;
  std::vector<Ref<GameObject>> roots;
  for (auto& root : gActive->Roots()) roots.emplace_back(root.get());
  for (auto& r : roots)
    if (GameObject* o = r.Get()) DestroyNow(o);
  gActive.reset();
  gBuilding = nullptr;
}

void Lifecycle::ForgetScenes() {
  gLoads.clear();
  gScenes.clear();
}
