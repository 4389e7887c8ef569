// Scene loading: one preparation step per frame with progress up to 0.9, activation that replaces
// the scene but keeps the objects marked to survive, and the immediate LoadScene.
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "tests/platform/core/engine_fixture.h"

namespace {
// Scenes registered here count their steps in stepsRun, note the scene being built in builtIn and
// write to the log, so a test can read the order of a load from these three.
class Scenes : public EngineTest {
 protected:
  // Registers `name` with `steps` preparation steps (each counts itself) and a builder that makes
  // one object named `name` with a Recorder.
  void RegisterCounting(const std::string& name, int steps) {
    SceneDef def;
    for (int i = 0; i < steps; ++i) def.steps.push_back([this] { ++stepsRun; });
    // The name is captured by value because the builder runs frames after this function has
    // returned.
    def.build = [this, name] {
      builtIn = SceneManager::BuildTarget();
      GameObject::Create(name)->AddComponent<Recorder>(&log, name);
      // Logged after the component is added, so an Awake that ran straight away in AddComponent
      // would show up before this entry.
      log.push_back(name + ":built");
    };
    SceneManager::Register(name, def);
  }
  int stepsRun = 0;
  Scene* builtIn = nullptr;
};

TEST_F(Scenes, AsyncLoadReportsProgressThenActivates) {
  RegisterCounting("Game", 3);
  auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  EXPECT_FLOAT_EQ(op->progress, 0.0f);
  std::vector<float> progress;
  for (int i = 0; i < 3; ++i) {
    // Each frame runs one of the three steps, and the progress is the share done times 0.9: 0.3,
    // 0.6, 0.9. The load is not done even after the last step.
    Frames(1);
    progress.push_back(op->progress);
    EXPECT_FALSE(op->isDone);
  }
  EXPECT_EQ(stepsRun, 3);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_NEAR(progress[0], 0.3f, 1e-5f);
  EXPECT_NEAR(progress[1], 0.6f, 1e-5f);
  EXPECT_NEAR(progress[2], 0.9f, 1e-5f);
  // All steps have run, but the builder has not: building belongs to the activation in the next
  // frame.
  EXPECT_EQ(GameObject::Find("Game"), nullptr);
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "Game");
  EXPECT_EQ(builtIn, SceneManager::ActiveScene());
  EXPECT_NE(GameObject::Find("Game"), nullptr);
  // Built first, then woken, so Awake sees the whole scene.
  EXPECT_EQ(log, (EventLog{"Game:built", "Game:Awake", "Game:OnEnable"}));
}

TEST_F(Scenes, AStepBudgetRunsAsManyStepsAFrameAsFitAndStillActivatesAFrameLater) {
  struct Case {
    const char* what;
    double budget;      // real seconds per frame
    int stepsAfterOne;  // steps run by the first frame
  };
  for (const Case& c : {Case{"no budget: one a frame", 0.0, 1}, Case{"a generous budget", 60.0, 5}}) {
    SCOPED_TRACE(c.what);
    stepsRun = 0;
    SceneManager::stepBudgetSeconds = c.budget;
    // The names come out as Budget1 and Budget5, so the second case does not register over the
    // first.
    RegisterCounting(std::string("Budget") + std::to_string(c.stepsAfterOne), 5);
    auto op = SceneManager::LoadSceneAsync(std::string("Budget") + std::to_string(c.stepsAfterOne));
    Frames(1);
    EXPECT_EQ(stepsRun, c.stepsAfterOne);
    EXPECT_FALSE(op->isDone) << "the full bar is shown for a frame";
    // Without a budget five frames run the steps and the sixth activates, so five remain after the
    // first. With a generous budget all steps fit in the first frame and one remains.
    Frames(6 - c.stepsAfterOne);
    EXPECT_EQ(stepsRun, 5);
    EXPECT_TRUE(op->isDone);
  }
  // The budget is static and would otherwise carry over into later tests.
  SceneManager::stepBudgetSeconds = 0.0;
}

TEST_F(Scenes, ActivationWaitsForPermission) {
  RegisterCounting("Game", 1);
  auto op = SceneManager::LoadSceneAsync("Game");
  op->allowSceneActivation = false;
  // The first frame runs the only step; the other four wait at 0.9 for permission.
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone);
}

TEST_F(Scenes, ActivationDestroysTheOldSceneButKeepsSurvivingRoots) {
  // Without steps, a single frame is enough to activate the scene.
  RegisterCounting("Loading", 0);
  RegisterCounting("Game", 0);
  SceneManager::LoadScene("Loading");
  Frames(1);
  GameObject* service = GameObject::Create(GameObject::Def{.name = "Service", .tag = "Svc"});
  GameObject* serviceChild = GameObject::Create("ServiceChild", service->transform());
  service->AddComponent<Recorder>(&log, "service");
  // Marking the root covers its child too, as the scene check on serviceChild below confirms.
  DontDestroyOnLoad(service);
  // A Ref turns false once its object is destroyed, while a plain pointer would be left dangling.
  Ref<GameObject> loadingObject(GameObject::Find("Loading"));
  ASSERT_TRUE(loadingObject);
  // Drops the entries of the first load, so the log holds only the switch.
  log.clear();

  auto op = SceneManager::LoadSceneAsync("Game");
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(loadingObject) << "the loading scene's objects are gone";
  EXPECT_EQ(GameObject::FindWithTag("Svc"), service);
  EXPECT_EQ(service->scene(), SceneManager::ActiveScene());
  EXPECT_EQ(serviceChild->scene(), SceneManager::ActiveScene());
  // The order matters: the old scene is torn down completely before the new one is built.
  EXPECT_EQ(WithoutFrameCalls(log),
            (EventLog{"Loading:OnDisable", "Loading:OnDestroy", "Game:built", "Game:Awake", "Game:OnEnable"}))
      << "the surviving object is neither destroyed nor woken again";
}

TEST_F(Scenes, LoadSceneActivatesAtTheEndOfThisFrameAfterAllSteps) {
  RegisterCounting("Game", 4);
  SceneManager::LoadScene("Game");
  // The call only asks for the load. The steps and the activation all fall into the next frame,
  // unlike an async load with its one step per frame.
  EXPECT_EQ(stepsRun, 0);
  Frames(1);
  EXPECT_EQ(stepsRun, 4);
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "Game");
}

TEST_F(Scenes, ReloadingASceneBuildsFreshObjects) {
  RegisterCounting("Game", 0);
  SceneManager::LoadScene("Game");
  Frames(1);
  Ref<GameObject> first(GameObject::Find("Game"));
  SceneManager::LoadScene("Game");
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_NE(GameObject::Find("Game"), nullptr);
  // One Awake for each load shows that the second load did not reuse the first object.
  EXPECT_EQ(Only(log, "Game:Awake").size(), 2u);
}

TEST_F(Scenes, LoadsByBuildIndexInRegistrationOrder) {
  RegisterCounting("Loading", 0);
  RegisterCounting("Game", 0);
  // Indices start at 0, so 1 is the scene registered second.
  auto op = SceneManager::LoadSceneAsync(1);
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "Game");
}

TEST_F(Scenes, UnknownScenesAreLoggedAndNeverComplete) {
  std::vector<std::string> errors;
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  auto byName = SceneManager::LoadSceneAsync("Nowhere");
  auto byIndex = SceneManager::LoadSceneAsync(7);
  SceneManager::LoadScene("Nowhere");
  Frames(3);
  Log::SetSink({});
  // A failed load still returns an operation, so a caller can poll it without a null check, but it
  // never becomes done.
  ASSERT_TRUE(byName);
  ASSERT_TRUE(byIndex);
  EXPECT_FALSE(byName->isDone);
  EXPECT_FALSE(byIndex->isDone);
  // One error per call: the three frames in between add no repeats.
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

// Leaves a marker object behind when it goes, as an effect on destruction would.
struct LeavesDebris : ComponentOf<LeavesDebris> {
  // Creates an object in the middle of the teardown, when the list of things to destroy may
  // already be under way.
  void OnDestroy() override { GameObject::Create(GameObject::Def{.name = "debris", .tag = "Debris"}); }
};

TEST_F(Scenes, ObjectsMadeWhileTheOldSceneIsTornDownDoNotSurvive) {
  RegisterCounting("Game", 0);
  GameObject::Create("old")->AddComponent<LeavesDebris>();
  SceneManager::LoadScene("Game");
  Frames(1);
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "Game");
  EXPECT_EQ(GameObject::FindWithTag("Debris"), nullptr);
}

// The usual singleton: the scene builds one each time; the second sees the first and leaves.
struct Single : ComponentOf<Single> {
  static inline Single* instance = nullptr;
  // The first instance claims the pointer and survives scene changes. A later copy finds the
  // pointer taken and destroys its own object without touching it.
  void Awake() override {
    if (instance && instance != this) {
      Destroy(gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override {
    // Only the owner clears the pointer; otherwise the copy's end would make the survivor
    // unreachable.
    if (instance == this) instance = nullptr;
  }
};

TEST_F(Scenes, ASurvivorCreatedAgainByTheNewSceneCanRemoveItself) {
  SceneDef def;
  def.build = [] {
    GameObject::Create(GameObject::Def{.name = "Single", .tag = "Single"})->AddComponent<Single>();
  };
  SceneManager::Register("WithSingle", def);
  SceneManager::LoadScene("WithSingle");
  Frames(1);
  Single* first = Single::instance;
  ASSERT_NE(first, nullptr);
  // The survivor is still alive while the builder makes a second Single, so the copy's Awake takes
  // the early way out.
  SceneManager::LoadScene("WithSingle");
  Frames(1);
  EXPECT_EQ(Single::instance, first);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Single").size(), 1u) << "the copy is gone in the same frame";
  Engine::Get().Shutdown();
  EXPECT_EQ(Single::instance, nullptr);
  // Starts the engine again, so the test ends with it running as it began.
  ASSERT_TRUE(Engine::Get().Init(Config()));
}
}  // namespace
