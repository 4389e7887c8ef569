// The per-frame phases walk only the components that can run (awake, enabled, on active objects);
// these cases pin that switching components and objects on and off in the middle of a phase
// gives the same calls, in the same order, as walking every registered component.
#include "platform/core/lifecycle.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/game_object.h"
#include "tests/platform/core/engine_fixture.h"

namespace {
using Phases = EngineTest;

// A Recorder that can also act from its Update (once armed).
class Actor : public ComponentOf<Actor, Recorder> {
 public:
  // log_ and id_ belong to the Recorder base, so they are assigned in the body; a constructor's
  // initializer list cannot name inherited members.
  Actor(EventLog* log, std::string id) {
    log_ = log;
    id_ = std::move(id);
  }
  void Update() override {
    // The base call comes first, so this component's own Update entry precedes whatever the action
    // logs.
    Recorder::Update();
    // The action is moved into a local before it runs. It therefore stays alive while it executes,
    // even if it frees this component, and nothing here touches the object afterwards.
    if (auto act = std::move(onUpdate)) act();
  }
  std::function<void()> onUpdate;  // runs once, in the next Update
};

// Gives every actor an object of its own, so switching that object affects one actor. The order of
// the calls to this function is the order in which the phases visit the actors.
Actor* MakeActor(EventLog& log, const std::string& id, bool active = true) {
  return GameObject::Create(GameObject::Def{.name = id, .active = active})->AddComponent<Actor>(&log, id);
}

TEST_F(Phases, AComponentEnabledAheadOfThePhaseRunsInItAndOneBehindItWaits) {
  Actor* behind = MakeActor(log, "behind");
  Actor* switcher = MakeActor(log, "switcher");
  Actor* ahead = MakeActor(log, "ahead");
  Frames(1);
  behind->SetEnabled(false);
  ahead->SetEnabled(false);
  Frames(1);  // both have started, so both may Update as soon as they are enabled again
  log.clear();
  // Runs inside the next Frames call, when the Update phase stands between "behind" and "ahead".
  switcher->onUpdate = [&] {
    behind->SetEnabled(true);
    ahead->SetEnabled(true);
  };
  Frames(1);
  // With the per-frame entries filtered out, the two OnEnable calls remain, made at once and in
  // the order of the action.
  EXPECT_EQ(WithoutFrameCalls(log), (EventLog{"behind:OnEnable", "ahead:OnEnable"}));
  EXPECT_EQ(Only(log, ":Update"), (EventLog{"switcher:Update", "ahead:Update"}))
      << "the phase had passed 'behind' already";
  // LateUpdate is a separate walk that begins after the action, so "behind" takes part in it at
  // its old place although it missed Update.
  EXPECT_EQ(Only(log, ":LateUpdate"),
            (EventLog{"behind:LateUpdate", "switcher:LateUpdate", "ahead:LateUpdate"}));
  log.clear();
  Frames(1);
  EXPECT_EQ(Only(log, ":Update"), (EventLog{"behind:Update", "switcher:Update", "ahead:Update"}))
      << "re-enabled components keep their place in the order";
}

TEST_F(Phases, AnObjectActivatedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
  Actor* switcher = MakeActor(log, "switcher");
  Actor* panel = MakeActor(log, "panel", false);
  Frames(1);
  log.clear();
  // The panel wakes in the middle of Update, but it has not started yet, so both Update and
  // LateUpdate pass it by in this frame.
  switcher->onUpdate = [&] { panel->gameObject()->SetActive(true); };
  Frames(1);
  EXPECT_EQ(log, (EventLog{"switcher:Update", "panel:Awake", "panel:OnEnable", "switcher:LateUpdate"}));
  log.clear();
  Frames(1);
  // Start for the panel runs before any Update, which is why it precedes the switcher although the
  // switcher was created first.
  EXPECT_EQ(log, (EventLog{"panel:Start", "switcher:Update", "panel:Update", "switcher:LateUpdate",
                           "panel:LateUpdate"}));
}

TEST_F(Phases, AComponentSwitchedOffAndOnWithinAFrameRunsOncePerPhase) {
  Actor* a = MakeActor(log, "a");
  Actor* b = MakeActor(log, "b");
  Frames(1);
  log.clear();
  // Covers both positions: b is still ahead of the walk, and a is the component being called.
  // Switching a back on must not give it a second Update, and b must not lose or double its own.
  a->onUpdate = [&] {
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    a->SetEnabled(false);
    a->SetEnabled(true);
  };
  Frames(1);
  EXPECT_EQ(log, (EventLog{"a:Update", "b:OnDisable", "b:OnEnable", "a:OnDisable", "a:OnEnable", "b:Update",
                           "a:LateUpdate", "b:LateUpdate"}));
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (EventLog{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(Phases, AComponentSwitchedOffDuringAPhaseGetsNoFurtherCalls) {
  Actor* a = MakeActor(log, "a");
  Actor* b = MakeActor(log, "b");
  Frames(1);
  log.clear();
  // b is switched off before the walk reaches it, so it misses this frame's Update as well as
  // LateUpdate.
  a->onUpdate = [&] { b->gameObject()->SetActive(false); };
  Frames(2);
  EXPECT_EQ(log, (EventLog{"a:Update", "b:OnDisable", "a:LateUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(Phases, AComponentFreedDuringAPhaseIsNotCalled) {
  Actor* a = MakeActor(log, "a");
  Actor* b = MakeActor(log, "b");
  MakeActor(log, "c");
  Frames(1);
  log.clear();
  // Fetched beforehand because b is freed by the action and cannot be asked for its object later.
  GameObject* host = b->gameObject();
  // Freed outright (not through Destroy) while the phase is between them: an empty slot is left.
  a->onUpdate = [&] { host->RemoveComponentNow(b); };
  Frames(1);
  // The exact log also shows that this direct removal calls neither OnDisable nor OnDestroy on b,
  // and that "c", behind the empty slot, is still reached.
  EXPECT_EQ(log, (EventLog{"a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
  EXPECT_TRUE(host->Components().empty());
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (EventLog{"a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));
}

TEST_F(Phases, OnlyComponentsThatCanRunAreWalked) {
  std::vector<GameObject*> templates;
  // Registers 100 Recorders on 50 inactive trees, two per tree. None of them may count as running,
  // so RunningSize is 1 for "live" alone.
  for (int i = 0; i < 50; ++i) {
    GameObject* t = GameObject::Create(GameObject::Def{.name = "template", .active = false});
    t->AddComponent<Recorder>(&log, "tmpl");
    GameObject::Create("part", t->transform())->AddComponent<Recorder>(&log, "part");
    templates.push_back(t);
  }
  MakeActor(log, "live");
  auto* disabled = MakeActor(log, "disabled");
  disabled->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Lifecycle::RunningSize(), 1u);

  templates[0]->SetActive(true);
  // The template and its part join as soon as the object is activated, before a frame runs: 1 + 2
  // = 3.
  EXPECT_EQ(Lifecycle::RunningSize(), 3u);
  disabled->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Lifecycle::RunningSize(), 4u);
  EXPECT_EQ(Only(log, "tmpl:Start").size(), 1u);
  EXPECT_EQ(Only(log, "part:Start").size(), 1u);

  templates[0]->SetActive(false);
  Destroy(disabled->gameObject());
  Frames(1);
  // From 4, switching the template off takes away two and destroying the other object one, which
  // leaves "live".
  EXPECT_EQ(Lifecycle::RunningSize(), 1u);
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (EventLog{"live:Update", "live:LateUpdate"}));
}

TEST_F(Phases, InstantiatedCopiesRunWhileTheirTemplateStaysIdle) {
  GameObject* t = GameObject::Create(GameObject::Def{.name = "template", .active = false});
  t->AddComponent<Actor>(&log, "copy");
  Frames(1);
  // The copy is active and awake, while the template keeps out of the running set; hence a size of
  // 1 below and not 2.
  GameObject* copy = Instantiate(t);
  Frames(1);
  EXPECT_EQ(Lifecycle::RunningSize(), 1u);
  EXPECT_EQ(Only(log, ":Update"), (EventLog{"copy:Update"}));
  Destroy(copy);
  Frames(1);
  EXPECT_EQ(Lifecycle::RunningSize(), 0u);
}

}  // namespace

namespace {
// Classes that override one per-frame call each, in the ways a component may be written.
class LateOnly : public ComponentOf<LateOnly> {
 public:
  // Assigned after AddComponent has returned, so an Awake override could not log yet; Start is the
  // first call that may use it.
  EventLog* log = nullptr;
  void Start() override { log->push_back("late:Start"); }
  void LateUpdate() override { log->push_back("late:LateUpdate"); }
};
class PrivateUpdate : public ComponentOf<PrivateUpdate> {
 public:
  EventLog* log = nullptr;

 private:
  // Being private does not stop the virtual call through the base class, but it hides the override
  // from a check made outside this class.
  void Update() override { log->push_back("private:Update"); }
};
// Overrides Update below a class that does not; its Clone is LateOnly's (a slicing copy).
class SubclassUpdate : public LateOnly {
 public:
  void Update() override { log->push_back("sub:Update"); }
};

TEST_F(Phases, EachClassGetsThePerFrameCallsItOverrides) {
  auto* late = GameObject::Create("late")->AddComponent<LateOnly>();
  auto* hidden = GameObject::Create("private")->AddComponent<PrivateUpdate>();
  auto* sub = GameObject::Create("sub")->AddComponent<SubclassUpdate>();
  late->log = hidden->log = sub->log = &log;
  // Start is overridden too but is not part of this mask, which describes the per-frame calls.
  EXPECT_EQ(late->PhaseCalls(), Component::kCallsLateUpdate);
  EXPECT_EQ(Recorder().PhaseCalls(), Component::kCallsAll);
  // Tests the Update bit alone and leaves the others open.
  EXPECT_EQ(hidden->PhaseCalls() & Component::kCallsUpdate, Component::kCallsUpdate)
      << "an override the engine cannot see is assumed";
  EXPECT_EQ(sub->PhaseCalls(), Component::kCallsAll) << "a subclass outside ComponentOf gets every call";
  Frames(2);
  // The "late:" entries come in pairs because SubclassUpdate inherits Start and LateUpdate from
  // LateOnly: the first is from "late", the second from "sub".
  EXPECT_EQ(log, (EventLog{"late:Start", "late:Start", "private:Update", "sub:Update", "late:LateUpdate",
                           "late:LateUpdate", "private:Update", "sub:Update", "late:LateUpdate",
                           "late:LateUpdate"}));
}

TEST_F(Phases, AComponentSwitchedOnMidPhaseJoinsOnlyTheCallsItOverrides) {
  auto* late = GameObject::Create(GameObject::Def{.name = "late", .active = false})->AddComponent<LateOnly>();
  late->log = &log;
  Actor* switcher = MakeActor(log, "switcher");
  Frames(1);
  log.clear();
  switcher->onUpdate = [&] { late->gameObject()->SetActive(true); };
  Frames(1);
  EXPECT_EQ(log, (EventLog{"switcher:Update", "switcher:LateUpdate"})) << "it has not started yet";
  log.clear();
  Frames(1);
  // "late" was created before the switcher and so leads in LateUpdate; it overrides no Update and
  // adds nothing to that phase.
  EXPECT_EQ(log, (EventLog{"late:Start", "switcher:Update", "late:LateUpdate", "switcher:LateUpdate"}));
}
}  // namespace
