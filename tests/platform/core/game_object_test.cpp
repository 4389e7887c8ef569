// Objects and their lifecycle: Awake/OnEnable/Start order, activation, deferred and delayed
// destruction, weak references, Instantiate and the lookups.
#include "platform/core/game_object.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/core/scene.h"
#include "tests/platform/core/engine_fixture.h"

namespace {
using Objects = EngineTest;

// Creation calls Awake and OnEnable inside AddComponent, before any frame runs; Start waits for
// the first frame. The log is not cleared in between, so the second expectation repeats the first
// two entries and then shows one Start followed by two Update/LateUpdate pairs.
TEST_F(Objects, AwakeAndOnEnableAtCreationStartBeforeTheFirstUpdate) {
  GameObject::Create("a")->AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(log, (EventLog{"a:Awake", "a:OnEnable"}));
  Frames(2);
  EXPECT_EQ(log, (EventLog{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update",
                           "a:LateUpdate"}));
}

// Adds a Recorder to its own object from Update, once.
class Spawner : public ComponentOf<Spawner> {
 public:
  // Set through the pointer AddComponent returns. That is early enough because the log is first
  // used in Update, which needs a frame to run.
  EventLog* log = nullptr;
  bool done = false;
  void Update() override {
    // Without this guard every further frame would add another Recorder and another child, and the
    // second frame's expected log would not hold.
    if (done) return;
    done = true;
    // One Recorder goes on the object being updated and one on a new child, so both ways of
    // growing the scene in the middle of the phase are covered. The order of these two lines is
    // the order of the log entries.
    gameObject()->AddComponent<Recorder>(log, "late");
    GameObject::Create("child", transform())->AddComponent<Recorder>(log, "child");
  }
};

TEST_F(Objects, ComponentsAddedDuringUpdateStartBeforeTheirFirstUpdate) {
  GameObject::Create("host")->AddComponent<Spawner>()->log = &log;
  Frames(1);
  // Awake/OnEnable at once; no Update in the frame they were added, but LateUpdate waits for Start too.
  EXPECT_EQ(log, (EventLog{"late:Awake", "late:OnEnable", "child:Awake", "child:OnEnable"}));
  log.clear();
  Frames(1);
  // Calls are grouped by phase, not by component: both Starts, then both Updates, then both
  // LateUpdates, with "late" first in each because it was added first.
  EXPECT_EQ(log, (EventLog{"late:Start", "child:Start", "late:Update", "child:Update", "late:LateUpdate",
                           "child:LateUpdate"}));
}

TEST_F(Objects, InactiveObjectsWakeOnFirstActivation) {
  GameObject* o = GameObject::Create(GameObject::Def{.name = "panel", .active = false});
  o->AddComponent<Recorder>(&log, "p");
  Frames(2);
  EXPECT_TRUE(log.empty()) << "nothing runs on an object that was never active";
  // Activation makes the postponed Awake and OnEnable calls at once, inside SetActive. Start still
  // waits for the next frame, as it does for an object created active.
  o->SetActive(true);
  EXPECT_EQ(log, (EventLog{"p:Awake", "p:OnEnable"}));
  Frames(1);
  EXPECT_EQ(Only(log, "Start").size(), 1u);
}

TEST_F(Objects, SetActiveCascadesToChildrenThatAreThemselvesActive) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform());
  // This object's own flag is off, so its Recorder stays asleep through the whole test and no
  // "off:" entry may appear, even when root is switched back on.
  GameObject* off =
      GameObject::Create(GameObject::Def{.name = "off", .parent = child->transform(), .active = false});
  root->AddComponent<Recorder>(&log, "root");
  child->AddComponent<Recorder>(&log, "child");
  off->AddComponent<Recorder>(&log, "off");
  // Drops the Awake and OnEnable entries that adding the Recorders produced, so the exact
  // comparisons below cover just the switching.
  log.clear();

  root->SetActive(false);
  EXPECT_EQ(log, (EventLog{"root:OnDisable", "child:OnDisable"}));
  // The two flags differ on purpose: activeInHierarchy also depends on the ancestors, while
  // activeSelf is the object's own setting and survives the parent being switched off. That
  // setting is what lets the child come back with root.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  log.clear();
  root->SetActive(false);
  EXPECT_TRUE(log.empty()) << "switching off twice calls nothing";

  root->SetActive(true);
  // Parent before child, and no second Awake: waking happens once in a component's life, OnEnable
  // on every return.
  EXPECT_EQ(log, (EventLog{"root:OnEnable", "child:OnEnable"}));
  EXPECT_FALSE(off->activeInHierarchy());
}

TEST_F(Objects, DisablingAComponentSkipsItsUpdatesOnly) {
  GameObject* o = GameObject::Create("o");
  auto* a = o->AddComponent<Recorder>(&log, "a");
  o->AddComponent<Recorder>(&log, "b");
  Frames(1);
  log.clear();
  // OnDisable is called right away, so it is logged ahead of the frame's calls. The second
  // Recorder on the same object keeps running, which shows the switch belongs to the component and
  // not to its object.
  a->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(log, (EventLog{"a:OnDisable", "b:Update", "b:LateUpdate"}));
  EXPECT_FALSE(a->isActiveAndEnabled());
}

TEST_F(Objects, DestroyIsDeferredToTheEndOfTheFrameForTheWholeTree) {
  GameObject* root = GameObject::Create(GameObject::Def{.name = "root", .tag = "Tray"});
  GameObject* child = GameObject::Create("child", root->transform());
  root->AddComponent<Recorder>(&log, "root");
  child->AddComponent<Recorder>(&log, "child");
  // Weak handles are taken on both objects because the raw pointers must not be followed once the
  // frame has freed them.
  Ref<GameObject> rootRef(root), childRef(child);
  Frames(1);
  log.clear();

  Destroy(root);
  Destroy(root);  // twice is harmless
  // The raw pointer may still be compared and used here: Destroy has just marked the object, and
  // the lookup goes on finding it.
  EXPECT_EQ(GameObject::FindWithTag("Tray"), root) << "still there until the frame ends";
  EXPECT_TRUE(rootRef);
  EXPECT_TRUE(log.empty());
  Frames(1);
  // The marked tree gets no Update or LateUpdate in its last frame. Teardown runs in two passes,
  // parent before child in both: first OnDisable for the whole tree, then OnDestroy.
  EXPECT_EQ(log, (EventLog{"root:OnDisable", "child:OnDisable", "root:OnDestroy", "child:OnDestroy"}));
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(rootRef.Get(), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Tray"), nullptr);
  log.clear();
  Frames(2);
  EXPECT_TRUE(log.empty()) << "OnDestroy runs once";
}

TEST_F(Objects, DestroyingAComponentLeavesItsObject) {
  GameObject* o = GameObject::Create("o");
  auto* a = o->AddComponent<Recorder>(&log, "a");
  o->AddComponent<Recorder>(&log, "b");
  Ref<Recorder> aRef(a);
  Frames(1);
  log.clear();
  Destroy(a);
  Frames(1);
  // The marked component is skipped by Update and LateUpdate, and its teardown comes after the
  // other component's LateUpdate, at the end of the frame.
  EXPECT_EQ(log, (EventLog{"b:Update", "b:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(aRef);
  EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
}

TEST_F(Objects, DelayedDestroyCountsGameTime) {
  GameObject* o = GameObject::Create("o");
  Ref<GameObject> ref(o);
  Destroy(o, 0.5f);  // 30 frames of 1/60 s
  // 29 frames make about 0.483 s, just short of the delay. The next frame reaches 0.5 s, and the
  // object is gone when that same frame ends.
  Frames(29);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(Objects, DelayedCallsRunOnGameTimeAndNotAfterTheirComponentIsGone) {
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>();
  // The callbacks capture these locals by reference, so the counters have to outlive the frames
  // run below.
  int calls = 0, orphaned = 0;
  r->Invoke([&] { ++calls; }, 1.0f);
  r->Invoke([&] { ++orphaned; }, 2.0f);
  // 59 frames are about 0.983 s, so the one-second call is still pending; frame 60 completes the
  // second and runs it.
  Frames(59);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Destroy(r);
  // Moves the clock from 1 s to 3 s, well past the two seconds at which the second call was due.
  // It was dropped together with its component.
  Frames(120);
  EXPECT_EQ(orphaned, 0);
}

TEST_F(Objects, DelayedCallsKeepRunningOnInactiveObjects) {
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>();
  bool called = false;
  r->Invoke([&] { called = true; }, 0.1f);
  // The delay of 0.1 s is 6 frames, all of which pass with the object inactive. A pending call
  // depends on its component existing, not on it being active.
  o->SetActive(false);
  Frames(10);
  EXPECT_TRUE(called);
}

// A component holding references into its own tree and outside it.
class Holder : public ComponentOf<Holder> {
 public:
  // A fresh copy still holds the template's pointers here and in partRecorder until OnCloned
  // replaces them.
  GameObject* part = nullptr;
  Recorder* partRecorder = nullptr;
  Ref<GameObject> outside;
  // Result of the check in Awake: 0 means Awake has not run, 1 that both pointers agree, -1 that
  // they do not.
  int awakeParts = 0;
  // A null part gives -1 through the short circuit instead of being followed. On a copy this is
  // useful because OnCloned has run before Awake.
  void Awake() override { awakeParts = part && part->GetComponent<Recorder>() == partRecorder ? 1 : -1; }
  // Called on the copy, with the map from template objects to their counterparts. A pointer into
  // the copied tree is exchanged for its counterpart; one that leads outside comes back unchanged.
  void OnCloned(const CloneMap& map) override {
    part = map.Map(part);
    partRecorder = map.MapAs(partRecorder);
    outside = map.Map(outside.Get());
  }
};

TEST_F(Objects, InstantiateCopiesTheTreeAndRemapsReferencesIntoIt) {
  GameObject* world = GameObject::Create("world");
  // The template is inactive, so "half" below it does not wake either, although its own flag is
  // on.
  GameObject* tmpl = GameObject::Create(GameObject::Def{.name = "Fruit", .tag = "Fruit", .active = false});
  tmpl->transform()->SetLocalScale({2, 2});
  GameObject* half = GameObject::Create("half", tmpl->transform());
  half->transform()->SetLocalPosition({1, 0});
  half->AddComponent<Recorder>(&log, "half");
  auto* holder = tmpl->AddComponent<Holder>();
  holder->part = half;
  holder->partRecorder = half->GetComponent<Recorder>();
  holder->outside = world;
  EXPECT_TRUE(log.empty()) << "templates never wake";

  GameObject* copy = Instantiate(tmpl, Vec2{3, 4}, 90.0f);
  ASSERT_NE(copy, nullptr);
  // The copy comes out active although its template is not, which is why its components wake
  // during Instantiate.
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_FALSE(tmpl->activeSelf());
  EXPECT_EQ(copy->name, "Fruit");
  EXPECT_EQ(copy->tag, "Fruit");
  EXPECT_EQ(copy->transform()->Position(), (Vec2{3, 4}));
  EXPECT_FLOAT_EQ(copy->transform()->Rotation(), 90.0f);
  ASSERT_EQ(copy->transform()->ChildCount(), 1);
  GameObject* copiedHalf = copy->transform()->GetChild(0)->gameObject();
  EXPECT_NE(copiedHalf, half);
  Vec2 p = copiedHalf->transform()->Position();  // (1,0) scaled by 2, turned 90 degrees, moved
  // (1,0) scaled by 2 is (2,0), turned by 90 degrees (0,2), moved by (3,4) gives (3,6). A
  // tolerance is needed because the sine and cosine of 90 degrees are not exact in float.
  EXPECT_NEAR(p.x, 3.0f, 1e-4f);
  EXPECT_NEAR(p.y, 6.0f, 1e-4f);

  auto* copiedHolder = copy->GetComponent<Holder>();
  ASSERT_NE(copiedHolder, nullptr);
  EXPECT_NE(copiedHolder, holder);
  EXPECT_EQ(copiedHolder->part, copiedHalf);
  EXPECT_EQ(copiedHolder->partRecorder, copiedHalf->GetComponent<Recorder>());
  EXPECT_EQ(copiedHolder->outside.Get(), world) << "references outside the tree stay";
  EXPECT_EQ(copiedHolder->awakeParts, 1) << "Awake sees the remapped references";
  EXPECT_EQ(holder->part, half) << "the template is untouched";
  // One Awake/OnEnable pair, from the copy's Recorder. The template's Recorder shares the log and
  // the id, so waking it by mistake would show up as a second pair.
  EXPECT_EQ(log, (EventLog{"half:Awake", "half:OnEnable"}));
  // Two objects carry the tag by now, but the inactive template is not counted.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Fruit").size(), 1u);
}

TEST_F(Objects, InstantiateUnderAParentAndOfNothing) {
  GameObject* tray = GameObject::Create("tray");
  tray->transform()->SetPosition({0, 2});
  GameObject* tmpl = GameObject::Create(GameObject::Def{.name = "fruit", .active = false});
  tmpl->transform()->SetLocalPosition({1, 0});
  // Under a parent the template's local position is kept: (1,0) below a tray at (0,2) ends up at
  // world (1,2).
  GameObject* copy = Instantiate(tmpl, tray->transform());
  EXPECT_EQ(copy->transform()->Parent(), tray->transform());
  EXPECT_EQ(copy->transform()->Position(), (Vec2{1, 2}));
  EXPECT_EQ(Instantiate(nullptr), nullptr);
}

TEST_F(Objects, FindWithTagSkipsInactiveObjectsAndFollowsSceneOrder) {
  GameObject* hidden = GameObject::Create(GameObject::Def{.name = "hidden", .tag = "Coin", .active = false});
  GameObject* parentOff = GameObject::Create(GameObject::Def{.name = "parentOff", .active = false});
  // Active by its own flag but under an inactive parent, so the lookups must test the state in the
  // hierarchy and not activeSelf.
  GameObject::Create(GameObject::Def{.name = "under", .tag = "Coin", .parent = parentOff->transform()});
  EXPECT_EQ(GameObject::FindWithTag("Coin"), nullptr);
  GameObject* first = GameObject::Create(GameObject::Def{.name = "first", .tag = "Coin"});
  GameObject* second = GameObject::Create(GameObject::Def{.name = "second", .tag = "Coin"});
  EXPECT_EQ(GameObject::FindWithTag("Coin"), first);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin"), (std::vector<GameObject*>{first, second}));
  hidden->SetActive(true);
  // "hidden" was created before "first" and so precedes it once active. The order comes from the
  // place in the scene, not from the time of activation.
  EXPECT_EQ(GameObject::FindWithTag("Coin"), hidden);
  EXPECT_EQ(GameObject::Find("under"), nullptr);
  parentOff->SetActive(true);
  EXPECT_NE(GameObject::Find("under"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("NoSuchTag"), nullptr);
}

struct Marker : ComponentOf<Marker> {
  // Tells the instances apart, so a lookup can be checked for which Marker it found.
  int id = 0;
};

TEST_F(Objects, ComponentLookupsOnSelfChildrenAndParents) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  // Created before "leaf" so that it comes first among the children of "mid". A search that
  // includes inactive objects then has to answer 1, and one that skips them 2.
  GameObject* leafOff =
      GameObject::Create(GameObject::Def{.name = "leafOff", .parent = mid->transform(), .active = false});
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  leafOff->AddComponent<Marker>()->id = 1;
  leaf->AddComponent<Marker>()->id = 2;
  root->AddComponent<Recorder>();

  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 2) << "inactive children are skipped";
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, 1);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  // Neither "leaf" nor "mid" has a Recorder, so the search climbs two levels to "root".
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), root->GetComponent<Recorder>());
  EXPECT_EQ(leaf->GetComponent<Marker>()->GetComponentInParent<Marker>()->id, 2) << "self first";
}

TEST_F(Objects, RefsOfDifferentTypesShareTheTargetsLife) {
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>();
  Ref<Recorder> typed(r);
  Ref<Component> base(typed);
  Ref<GameObject> none;
  EXPECT_EQ(base.Get(), static_cast<Component*>(r));
  EXPECT_FALSE(none);
  // Destroying the object takes its components along, so handles to a component expire too,
  // whatever type they were declared with.
  Destroy(o);
  Frames(1);
  EXPECT_FALSE(typed);
  EXPECT_FALSE(base);
  // The operator is called by name to look at the pointer it returns; writing typed->member here
  // would follow a null pointer.
  EXPECT_EQ(typed.operator->(), nullptr);
}

TEST_F(Objects, RefCastGoesDownOnlyToWhatTheTargetIs) {
  // Checked at compile time: going from base to derived has to be asked for with RefCast, which
  // can fail, while the opposite direction converts implicitly.
  static_assert(!std::is_convertible_v<Ref<Component>, Ref<Recorder>>,
                "a base handle never goes down by itself");
  GameObject* o = GameObject::Create("o");
  Ref<Component> recorder(o->AddComponent<Recorder>());
  Ref<Component> marker(o->AddComponent<Marker>());
  EXPECT_EQ(RefCast<Recorder>(recorder).Get(), o->GetComponent<Recorder>());
  EXPECT_FALSE(RefCast<Recorder>(marker)) << "a Marker is no Recorder";
  // Cast while the target is still alive, so the expectation at the end tests expiry and not a
  // failed cast.
  Ref<Recorder> typed = RefCast<Recorder>(recorder);
  Destroy(o);
  Frames(1);
  EXPECT_FALSE(typed) << "the cast handle follows the target's life";
}
}  // namespace
