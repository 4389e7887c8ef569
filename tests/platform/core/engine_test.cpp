// The frame loop: the order of one frame, fixed steps, the clocks, pause and quit, and start-up.
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/physics/collider2d.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "tests/platform/core/engine_fixture.h"

namespace {
// Records one event per frame step it can observe: fixed step, trigger contact, Update, a
// next-frame routine, a tween, a delayed call, LateUpdate, the OnGUI pass, an end-of-frame routine
// and OnDestroy.
class StepProbe : public ComponentOf<StepProbe> {
 public:
  // Set by the test after AddComponent, and needed before `armed` goes on, because Note uses it
  // without a null check.
  EventLog* log = nullptr;
  bool armed = false;  // from the second frame on, every step records
  // Makes LateUpdate ask for destruction, to show that OnDestroy waits until the rest of the frame
  // is done.
  bool destroyAtLate = false;
  void Note(const char* s) {
    if (armed) log->push_back(s);
  }
  // Runs in the first frame, while the probe is still unarmed. The two routines and the tween
  // started here then go on by themselves and give one event each in the armed frame.
  void Start() override {
    StartCoroutine(EveryFrame());
    StartCoroutine(EveryEndOfFrame());
    Tweens::Value(
        0.0f, 1.0f, 100.0f, [this](float) { Note("tween"); }, gameObject());
  }
  void FixedUpdate() override { Note("fixed"); }
  void OnTriggerEnter2D(Collider2D*) override { Note("trigger"); }
  void Update() override {
    Note("update");
    // Asked for anew in each Update. With a delay of zero the call still comes in the same frame,
    // after the routines and tweens and before LateUpdate.
    Invoke([this] { Note("invoke"); }, 0.0f);
  }
  void LateUpdate() override {
    Note("late");
    if (destroyAtLate) Destroy(gameObject());
  }
  void OnGUI() override { Note("gui"); }
  void OnDestroy() override { Note("destroy"); }
  // Waits before it notes, so nothing is recorded at the moment it is started. The loop has no end
  // of its own and stops with its object.
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      Note("routine");
    }
  }
  // Resumes later in the frame than EveryFrame: after LateUpdate and the OnGUI pass, but before
  // destroyed objects get OnDestroy.
  Routine EveryEndOfFrame() {
    for (;;) {
      co_await WaitForEndOfFrame{};
      Note("endOfFrame");
    }
  }
};

using FrameLoop = EngineTest;

TEST_F(FrameLoop, StepsRunInTheDocumentedOrder) {
  Engine::Get().SetFrameTime(0.02f);  // exactly one fixed step per frame
  auto* probe = GameObject::Create("probe")->AddComponent<StepProbe>();
  probe->log = &log;
  Frames(1);
  // Added after the first frame, so that the contact with the second collider, which sits at the
  // same default position, begins in the armed frame and is recorded there.
  probe->gameObject()->AddComponent<CircleCollider2D>();
  probe->armed = true;
  probe->destroyAtLate = true;
  GameObject::Create("overlapping area")->AddComponent<CircleCollider2D>();
  Frames(1);
  // "destroy" comes last although LateUpdate asked for it: the object still gets its OnGUI and
  // end-of-frame calls.
  EXPECT_EQ(log, (EventLog{"fixed", "trigger", "update", "routine", "tween", "invoke", "late", "gui",
                           "endOfFrame", "destroy"}));
  log.clear();
  Frames(1);
  EXPECT_TRUE(log.empty()) << "a destroyed object must get no further calls";
}

TEST_F(FrameLoop, FixedStepsFollowTheGameTimeThatAccrued) {
  struct Case {
    float frameTime;
    int frames;
    int fixedSteps;
  };
  const Case cases[] = {
      {1.0f / 60.0f, 60, 50},  // one second at 60 fps: 50 steps of 0.02 s
      {0.02f, 10, 10},
      {0.05f, 4, 10},  // long frames run several steps each
      {0.01f, 6, 3},
  };
  for (const auto& c : cases) {
    // A new engine for each case keeps leftover fixed-step time from carrying into the next one.
    Engine::Get().Shutdown();
    ASSERT_TRUE(Engine::Get().Init(Config()));
    GameObject::Create("o")->AddComponent<Recorder>(&log, "r")->recordFixed = true;
    Frames(1);  // Start runs in the first frame's step 3, so fixed steps count from the second
    log.clear();
    // Set after the warm-up frame, which ran at the default 1/60 s. Even if that time is carried
    // over, it adds no step: 6 * 0.01 + 0.0167 = 0.0767 s still holds three steps of 0.02.
    Engine::Get().SetFrameTime(c.frameTime);
    Frames(c.frames);
    EXPECT_EQ(Only(log, "FixedUpdate").size(), static_cast<size_t>(c.fixedSteps))
        << "frame time " << c.frameTime;
  }
}

TEST_F(FrameLoop, HeadlessClocksAdvanceByTheFrameTime) {
  // No frame time was set, so this is the default of 1/60 s: 60 frames make one second, and two of
  // 0.5 s bring it to two. The real-time clock follows the same steps, not the wall clock.
  Frames(60);
  EXPECT_EQ(Time::frameCount, 60);
  EXPECT_NEAR(Time::time, 1.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup, 1.0, 1e-6);
  EXPECT_NEAR(Time::deltaTime, 1.0f / 60.0f, 1e-6f);
  Engine::Get().SetFrameTime(0.5f);
  Frames(2);
  EXPECT_NEAR(Time::time, 2.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup, 2.0, 1e-6);
  EXPECT_NEAR(Time::unscaledDeltaTime, 0.5f, 1e-6f);
}

TEST_F(FrameLoop, PauseIsSentOnlyOnAChange) {
  GameObject::Create("a")->AddComponent<Recorder>(&log, "a");
  Frames(1);
  log.clear();
  Engine::Get().SetPaused(true);
  Engine::Get().SetPaused(true);
  Engine::Get().SetPaused(false);
  Engine::Get().SetPaused(false);
  // No frame runs in between, so the calls are made inside SetPaused itself.
  EXPECT_EQ(log, (EventLog{"a:Pause", "a:Resume"}));
  EXPECT_FALSE(Engine::Get().Paused());
}

// While paused the game stands still: only the drawing runs (OnGUI is part of it), no time
// passes and the input of those frames is dropped; a pause of play alone keeps the components
// registered to run through it.
TEST_F(FrameLoop, PausedFramesOnlyDraw) {
  Engine::Get().SetFrameTime(0.02f);
  auto* probe = GameObject::Create("probe")->AddComponent<StepProbe>();
  probe->log = &log;
  // Counts the frames that see Space go down, and stands for a component that has to keep working
  // while play is paused.
  struct KeyWatch : ComponentOf<KeyWatch> {
    int spaces = 0;
    void Update() override { spaces += Input::GetKeyDown("Space") ? 1 : 0; }
  };
  auto* keys = GameObject::Create("keys")->AddComponent<KeyWatch>();
  Frames(1);
  probe->armed = true;
  for (const bool application : {true, false}) {
    SCOPED_TRACE(application ? "application pause" : "pause of play");
    log.clear();
    if (application) {
      Engine::Get().SetPaused(true);
    } else {
      // Only `keys` is registered. The probe is not, so its Update stays silent in both kinds of
      // pause.
      Engine::Get().RunWhilePlayPaused(keys);
      Engine::Get().SetPlayPaused(true);
    }
    EXPECT_TRUE(Engine::Get().Frozen());
    const float time = Time::time;
    const double real = Time::realtimeSinceStartup;
    // Press and release are queued together before three frames, so a count of 1 also shows that
    // the press is seen in one frame only.
    Input::QueueKey("Space", true);
    Input::QueueKey("Space", false);
    Frames(3);
    // One OnGUI per frame and nothing else: no fixed step, update, routine, tween or delayed call.
    EXPECT_EQ(log, (EventLog{"gui", "gui", "gui"}));
    EXPECT_EQ(Time::time, time);
    EXPECT_EQ(Time::realtimeSinceStartup, real);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_EQ(keys->spaces, application ? 0 : 1) << "only a pause of play lets its keys through";
    // Both pauses are lifted whichever one was set; lifting one that is not on does nothing here.
    Engine::Get().SetPaused(false);
    Engine::Get().SetPlayPaused(false);
    log.clear();
    Frames(1);
    // The first frame after the pause adds a single 0.02 s, so the time spent paused is not made
    // up.
    EXPECT_NEAR(Time::time - time, 0.02f, 1e-5f);
    EXPECT_NE(std::find(log.begin(), log.end(), "update"), log.end());
    keys->spaces = 0;
  }
}

TEST_F(FrameLoop, ShutdownSendsQuitOnceThenDestroysEverything) {
  GameObject::Create("a")->AddComponent<Recorder>(&log, "a");
  Frames(1);
  log.clear();
  Engine::Get().Shutdown();
  // Quit is sent while the component is still enabled, and only then is it disabled and destroyed.
  EXPECT_EQ(log, (EventLog{"a:Quit", "a:OnDisable", "a:OnDestroy"}));
  log.clear();
  // Shutdown has to bear being repeated: TearDown calls it once more after this test.
  Engine::Get().Shutdown();
  EXPECT_TRUE(log.empty());
}

TEST_F(FrameLoop, QuitRequestEndsRun) {
  struct Quitter : ComponentOf<Quitter> {
    int updates = 0;
    void Update() override {
      if (++updates == 3) Application::Quit();
    }
  };
  auto* q = GameObject::Create("q")->AddComponent<Quitter>();
  Engine::Get().Run();
  // The frame that asks to quit is finished and no fourth one starts. Run leaves the objects
  // alive, so `q` can still be read.
  EXPECT_EQ(q->updates, 3);
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(FrameLoop, InitWritesTheLogAndStoreIntoTheDataFolder) {
  EXPECT_EQ(Device::PersistentDataPath(), dataDir_.string());
  // Kept as a copy, since the path is checked again after Shutdown.
  const std::filesystem::path temp = Device::TemporaryCachePath();
  EXPECT_EQ(temp.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_TRUE(std::filesystem::is_directory(temp));
  Log::Info("a line for the file");
  PlayerPrefs::SetInt("answer", 42);
  // The log and the store are read only after this, with no explicit save before it.
  Engine::Get().Shutdown();
  EXPECT_FALSE(std::filesystem::exists(temp)) << "the run's temporary folder goes with it";
  std::ifstream logFile(dataDir_ / "fruitspin.log");
  std::string all((std::istreambuf_iterator<char>(logFile)), {});
  EXPECT_NE(all.find("a line for the file"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dataDir_ / "prefs.json")) << "Shutdown saves the store";
}

TEST(EngineInit, FailsWithOneLineNamingAnUnusableDataFolder) {
  const auto base =
      std::filesystem::temp_directory_path() / ("fruitspin-core-init-" + std::to_string(getpid()));
  std::filesystem::create_directories(base);
  { std::ofstream(base / "plain-file") << "x"; }
  // A path below a plain file cannot be made into a folder, so Init has to fail.
  const std::string bad = (base / "plain-file" / "data").string();
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  // The sink gets error lines even while the log is quiet. It refers to the local `errors`, so it
  // is removed again before the test ends.
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  EngineConfig config;
  config.headless = true;
  config.dataDir = bad;
  config.audio = false;
  EXPECT_FALSE(Engine::Get().Init(config));
  Log::SetSink({});
  Log::SetQuiet(false);
  // Shutdown is also allowed after a failed Init. It stands before the assertion, which would
  // leave the test early.
  Engine::Get().Shutdown();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(bad), std::string::npos) << errors[0];
  std::filesystem::remove_all(base);
}
}  // namespace
