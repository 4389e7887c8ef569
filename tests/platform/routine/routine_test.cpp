// Routines: each wait resumes on the exact frame, routines end for good with their object, and a
// disabled component keeps its routines.
#include "platform/routine/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/core/game_object.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/tween/tween.h"
#include "tests/platform/core/engine_fixture.h"

namespace {
// Sets a flag when destroyed: proves a routine's locals were destroyed with its frame.
struct Sentinel {
  bool* flag;
  explicit Sentinel(bool* f) : flag(f) {}
  ~Sentinel() { *flag = true; }
};

// Starts routines on behalf of a test. A coroutine lambda keeps its captures in the closure, so
// the tests keep their lambdas in named variables that outlive the routine.
class Runner : public ComponentOf<Runner> {
 public:
  RoutineHandle Run(Routine r) { return StartCoroutine(std::move(r)); }
};

class Routines : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner_ = GameObject::Create("owner");
    runner_ = owner_->AddComponent<Runner>();
  }
  GameObject* owner_ = nullptr;
  Runner* runner_ = nullptr;
};

// The frame (Time::frameCount) on which a routine resumed after its first wait.
template <class Wait>
Routine ResumeAfter(Wait wait, int* resumedFrame, bool* ranToFirstWait) {
  *ranToFirstWait = true;
  co_await wait;
  *resumedFrame = Time::frameCount;
}

TEST_F(Routines, EachWaitResumesOnTheExpectedFrame) {
  struct Case {
    const char* name;
    std::function<Routine(int*, bool*)> make;
    int framesUntilResume;  // counted from the frame that starts the routine
  };
  int external = 0;
  const Case cases[] = {
      {"next frame", [](int* f, bool* r) { return ResumeAfter(NextFrame{}, f, r); }, 1},
      {"zero seconds", [](int* f, bool* r) { return ResumeAfter(WaitForSeconds{0}, f, r); }, 1},
      {"one game second", [](int* f, bool* r) { return ResumeAfter(WaitForSeconds{1.0f}, f, r); }, 60},
      {"half a real second", [](int* f, bool* r) { return ResumeAfter(WaitForSecondsRealtime{0.5f}, f, r); },
       30},
      {"end of frame", [](int* f, bool* r) { return ResumeAfter(WaitForEndOfFrame{}, f, r); }, 1},
      {"until", [&](int* f, bool* r) { return ResumeAfter(WaitUntil{[&] { return external >= 5; }}, f, r); },
       5},
      {"while", [&](int* f, bool* r) { return ResumeAfter(WaitWhile{[&] { return external < 3; }}, f, r); },
       3},
  };
  for (const auto& c : cases) {
    external = 0;
    int resumed = -1;
    bool ran = false;
    Frames(1);
    const int startFrame = Time::frameCount;  // started between frames, as by a test or a script
    runner_->Run(c.make(&resumed, &ran));
    EXPECT_TRUE(ran) << c.name << ": runs at once up to its first wait";
    for (int i = 0; i < 100 && resumed < 0; ++i) {
      ++external;
      Frames(1);
    }
    // Started after frame `startFrame`, so a wait of n frames resumes in frame startFrame + n (the
    // end-of-frame wait at the end of the next frame run).
    EXPECT_EQ(resumed, startFrame + c.framesUntilResume) << c.name;
  }
}

TEST_F(Routines, WaitsStartedInsideAFrameCountFromThatFrame) {
  // Started from Update of frame N: a one-second wait resumes in frame N + 60, end of frame in N.
  struct Starter : ComponentOf<Starter> {
    int startFrame = -1, secondFrame = -1, endFrame = -1;
    bool r1 = false, r2 = false;
    void Start() override {
      startFrame = Time::frameCount;
      StartCoroutine(ResumeAfter(WaitForSeconds{1.0f}, &secondFrame, &r1));
      StartCoroutine(ResumeAfter(WaitForEndOfFrame{}, &endFrame, &r2));
    }
  };
  auto* s = owner_->AddComponent<Starter>();
  Frames(70);
  EXPECT_EQ(s->endFrame, s->startFrame);
  EXPECT_EQ(s->secondFrame, s->startFrame + 60);
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
  std::vector<std::string> order;
  auto inner = [&]() -> Routine {
    order.push_back("inner start");
    co_await WaitForSeconds{0.1f};
    order.push_back("inner end");
  };
  int outerResumed = -1, innerEnded = -1;
  auto outer = [&]() -> Routine {
    RoutineHandle h = runner_->Run(inner());
    co_await h;
    outerResumed = Time::frameCount;
    order.push_back("outer resumed");
  };
  runner_->Run(outer());
  for (int i = 0; i < 20 && outerResumed < 0; ++i) {
    Frames(1);
    if (innerEnded < 0 && order.size() >= 2) innerEnded = Time::frameCount;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"inner start", "inner end", "outer resumed"}));
  EXPECT_EQ(outerResumed, innerEnded) << "carries on in the same frame";
}

TEST_F(Routines, AwaitingATweenResumesAfterItCompletes) {
  float value = 0;
  int resumed = -1, completed = -1;
  auto r = [&]() -> Routine {
    co_await Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { value = v; }).OnComplete([&] {
      completed = Time::frameCount;
    });
    resumed = Time::frameCount;
  };
  runner_->Run(r());
  Frames(20);
  EXPECT_EQ(resumed, -1);
  Frames(20);
  EXPECT_FLOAT_EQ(value, 1.0f);
  ASSERT_GT(completed, 0);
  // Tweens complete in step 5, after routines resumed in step 4: the routine goes on next frame.
  EXPECT_EQ(resumed, completed + 1);
}

TEST_F(Routines, DeactivatingOrDestroyingTheObjectEndsTheRoutineAndItsLocals) {
  for (bool destroy : {false, true}) {
    bool localGone = false, pastWait = false;
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Runner>();
    auto body = [&]() -> Routine {
      Sentinel s(&localGone);
      co_await WaitForSeconds{0.5f};
      pastWait = true;
    };
    RoutineHandle h = r->Run(body());
    EXPECT_TRUE(h.IsRunning());
    Frames(2);
    if (destroy) {
      Destroy(o);
      Frames(1);
    } else {
      o->SetActive(false);
    }
    EXPECT_TRUE(localGone) << (destroy ? "destroy" : "deactivate");
    EXPECT_FALSE(h.IsRunning());
    if (!destroy) o->SetActive(true);
    Frames(60);
    EXPECT_FALSE(pastWait) << "an ended routine never comes back";
  }
}

TEST_F(Routines, DisablingTheComponentAloneKeepsItsRoutines) {
  int ticks = 0;
  auto body = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  };
  runner_->Run(body());
  runner_->SetEnabled(false);
  Frames(5);
  EXPECT_EQ(ticks, 5);
  runner_->StopAllCoroutines();
}

TEST_F(Routines, StopCoroutineAndStopAllEndOnlyTheirRoutines) {
  bool aGone = false, bGone = false, otherGone = false;
  auto forever = [](bool* flag) -> Routine {
    Sentinel s(flag);
    for (;;) co_await NextFrame{};
  };
  RoutineHandle a = runner_->Run(forever(&aGone));
  RoutineHandle b = runner_->Run(forever(&bGone));
  auto* other = GameObject::Create("other")->AddComponent<Runner>();
  other->Run(forever(&otherGone));
  runner_->StopCoroutine(a);
  EXPECT_TRUE(aGone);
  EXPECT_FALSE(bGone);
  runner_->StopAllCoroutines();
  EXPECT_TRUE(bGone);
  EXPECT_FALSE(otherGone);
  Frames(1);
  EXPECT_FALSE(otherGone);
  other->StopAllCoroutines();  // before the flags go out of scope
  EXPECT_TRUE(otherGone);
}

TEST_F(Routines, ARoutineThatSwitchesOffItsOwnObjectEndsAtItsNextWait) {
  bool localGone = false, afterSwitch = false, afterWait = false;
  auto body = [&]() -> Routine {
    Sentinel s(&localGone);
    co_await NextFrame{};
    owner_->SetActive(false);
    afterSwitch = true;  // the code up to the next wait still runs
    co_await NextFrame{};
    afterWait = true;
  };
  runner_->Run(body());
  Frames(3);
  EXPECT_TRUE(afterSwitch);
  EXPECT_TRUE(localGone);
  EXPECT_FALSE(afterWait);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  owner_->SetActive(false);
  bool ran = false;
  auto body = [&]() -> Routine {
    ran = true;
    co_return;
  };
  RoutineHandle h = runner_->Run(body());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(h);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, ARoutineWithoutWaitsEndsInsideStartCoroutine) {
  bool localGone = false;
  auto body = [&]() -> Routine {
    Sentinel s(&localGone);
    co_return;
  };
  RoutineHandle h = runner_->Run(body());
  EXPECT_TRUE(localGone);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
}

TEST_F(Routines, ShutdownEndsRoutinesAndDestroysTheirLocals) {
  bool localGone = false;
  auto body = [&]() -> Routine {
    Sentinel s(&localGone);
    co_await WaitUntil{[] { return false; }};
  };
  runner_->Run(body());
  Frames(2);
  Engine::Get().Shutdown();
  EXPECT_TRUE(localGone);
  ASSERT_TRUE(Engine::Get().Init(Config()));  // TearDown shuts down again
}
TEST_F(Routines, AwaitingARoutineThatIsStoppedResumesOnTheNextStep) {
  GameObject* other = GameObject::Create("other");
  auto* otherRunner = other->AddComponent<Runner>();
  auto forever = []() -> Routine {
    for (;;) co_await NextFrame{};
  };
  RoutineHandle inner = otherRunner->Run(forever());
  int resumed = -1;
  bool insideStopper = false;
  auto waiter = [&]() -> Routine {
    co_await inner;
    resumed = Time::frameCount;
    EXPECT_FALSE(insideStopper) << "a waiter never runs in the middle of other code";
  };
  auto stopper = [&]() -> Routine {
    co_await NextFrame{};
    insideStopper = true;
    other->SetActive(false);
    insideStopper = false;
  };
  runner_->Run(waiter());
  runner_->Run(stopper());
  Frames(1);
  const int stoppedAt = Time::frameCount;
  EXPECT_FALSE(inner.IsRunning());
  Frames(2);
  // The waiter was looked at before the stop in that frame's step 4, so it goes on in the next one.
  EXPECT_EQ(resumed, stoppedAt + 1);
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEnds) {
  std::vector<std::string> errors;
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  bool localGone = false;
  auto body = [&]() -> Routine {
    Sentinel s(&localGone);
    co_await NextFrame{};
    throw std::runtime_error("bad record");
  };
  RoutineHandle h = runner_->Run(body());
  Frames(2);
  Log::SetSink({});
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(localGone);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad record"), std::string::npos);
}
}  // namespace
