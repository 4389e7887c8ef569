// Scenes: a tree of root objects, built by a registered builder, loaded asynchronously.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_local.h"

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  std::vector<std::unique_ptr<GameObject>>& Roots() { return roots_; }
  // Whether Awake has been called for the objects built into it.
  bool loaded = false;

 private:
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// A registered scene: optional preparation steps (one per frame while loading: rasterising,
// synthesising) and the builder that creates its objects.
struct SceneDef {
  std::vector<std::function<void()>> steps;
  std::function<void()> build;  // creates the objects (GameObject::Create goes into the new scene)
};

// Progress of an asynchronous load.
class AsyncOperation {
 public:
  float progress = 0.0f;  // 0 to 0.9 while loading, 1 once activated
  bool isDone = false;
  // While false the load stops at 0.9 and waits.
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  // Registers (or replaces) a scene; the build index is the order of registration. Engine::Shutdown
  // forgets the registrations, so register after Engine::Init.
  static void Register(const std::string& name, SceneDef def);
  // Starts loading; the scene replaces the current one when its steps are done. Objects marked
  // to survive loads are moved into the new scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // The same by build index (the order of registration, from 0). Unknown: logged, never done.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads and activates at once (at the end of this frame).
  static void LoadScene(const std::string& name);
  static Scene* ActiveScene();
  // The scene that GameObject::Create currently builds into (the loading one while building).
  static Scene* BuildTarget();
  // Real seconds an asynchronous load may spend on its steps in one frame: 0 runs one step a
  // frame (headless runs, where frames are game time and must stay repeatable); a window runs as
  // many as fit, so a warm start does not wait a frame per step.
  static inline RunLocal<double> stepBudgetSeconds{0.0};
};
