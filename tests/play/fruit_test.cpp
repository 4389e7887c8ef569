// Fruit on trays, the cut-fruit pool and the halves' fling, on the real game scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody2d.h"
#include "play/fruit_animation.h"
#include "play/fruit_cut.h"
#include "play/fruit_cutting_pool.h"
#include "tests/play/stage_fixture.h"

// Follows fruit from the tray slots through the cut-fruit pool and back. The pool keeps a queue of
// inactive copies per kind: Get() hands one out, activating it plays the cut sound and its halves
// fly apart, and ReturnToPool() queues it again, the state it also reaches when its halves leave
// the field. The tests check that a copy is not handed to two users or queued twice, and that a
// reused one starts whole. Taking the sound log empties it, so a count covers only what was played
// since the one before.
class FruitTest : public StageFixture {
 protected:
  FruitCuttingPool* pool() const { return FruitCuttingPool::Instance; }
  bool Queued(GameObject* o, int kind) const {
    const auto& q = pool()->fruitCuttings[kind];
    // Exactly one: a copy queued twice fails this just as a missing one does.
    return std::count(q.begin(), q.end(), o) == 1;
  }
  int CutSoundsPlayed() {
    int n = 0;
    // rfind from position 0 can match only at the start, so this counts the clip names that begin
    // with "cut".
    for (const std::string& clip : AudioDevice::TakePlayedLog()) n += clip.rfind("cut", 0) == 0;
    return n;
  }
};

TEST_F(FruitTest, TheThreeKindsAlternateRoundTheTray) {
  SetStage(0, {.tray = 0, .fruit = {3, 7, 1}});
  ASSERT_TRUE(StartLevelNow());
  Transform* slots = CurrentTray()->transform()->Find("Slots");
  ASSERT_EQ(slots->ChildCount(), 8);
  // Slot k holds entry k % 3 of the stage's list: slot 7 gets entry 1, which is Fruit7.
  const char* expected[] = {"Fruit3", "Fruit7", "Fruit1", "Fruit3", "Fruit7", "Fruit1", "Fruit3", "Fruit7"};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(slots->GetChild(k)->GetChild(0)->gameObject()->name, expected[k]) << k;
}

TEST_F(FruitTest, EveryTrayTemplateHasItsKindsNumberOfSlots) {
  for (size_t k = 0; k < init()->candidates.size(); ++k)
    EXPECT_EQ(init()->candidates[k]->transform()->Find("Slots")->ChildCount(), init()->amount[k])
        << "tray " << k;
}

TEST_F(FruitTest, ThePreparedCopiesAreSilentAndStill) {
  EXPECT_EQ(CutSoundsPlayed(), 0);
  for (int k = 0; k < FruitCuttingPool::kKinds; ++k) {
    EXPECT_EQ(pool()->Created(k), FruitCuttingPool::kPrepared);
    for (GameObject* o : pool()->fruitCuttings[k]) {
      EXPECT_FALSE(o->activeSelf());
      // The half is still at its joined offset, so preparing the copies has not thrown it.
      EXPECT_EQ(o->GetComponent<FruitCut>()->pieces[0]->transform()->LocalPosition(), (Vec2{-0.2f, 0.0f}));
    }
  }
}

TEST_F(FruitTest, TheEleventhCutBeforeAnyReturnMakesANewCopy) {
  std::set<GameObject*> handed;
  for (int i = 0; i < FruitCuttingPool::kPrepared; ++i) handed.insert(pool()->Get(4));
  EXPECT_EQ(pool()->Created(4), 10);
  handed.insert(pool()->Get(4));
  EXPECT_EQ(pool()->Created(4), 11);
  EXPECT_EQ(handed.size(), 11u);  // never the same object twice
  // A kind off either end of the range gives nullptr, not a copy.
  EXPECT_EQ(pool()->Get(12), nullptr);
  EXPECT_EQ(pool()->Get(-1), nullptr);
}

TEST_F(FruitTest, ACopyReturnedTwiceIsQueuedOnce) {
  GameObject* cut = pool()->Get(2);
  cut->SetActive(true);
  pool()->ReturnToPool(cut, 2);
  pool()->ReturnToPool(cut, 2);  // its second half leaving
  EXPECT_TRUE(Queued(cut, 2));
  EXPECT_FALSE(cut->activeSelf());
  // Returned under another kind, or never handed out: ignored.
  GameObject* other = pool()->Get(3);
  pool()->ReturnToPool(other, 5);
  EXPECT_EQ(std::count(pool()->fruitCuttings[5].begin(), pool()->fruitCuttings[5].end(), other), 0);
  EXPECT_TRUE(pool()->IsHandedOut(other));
  // Handed out again only once.
  std::set<GameObject*> handed;
  // Ten copies are queued again by now, so eleven calls empty the queue and make one more. Had cut
  // been queued twice, it would come out twice and its second insert would fail.
  for (int i = 0; i < FruitCuttingPool::kPrepared + 1; ++i) EXPECT_TRUE(handed.insert(pool()->Get(2)).second);
}

TEST_F(FruitTest, AReusedCopyStartsWholeAndFliesApartAgain) {
  // Empties the queue of kind 6. The copy made next is then the only one there once it is
  // returned, so the Get() that ends a round must give the same object back.
  for (int i = 0; i < FruitCuttingPool::kPrepared; ++i) pool()->Get(6);
  GameObject* cut = pool()->Get(6);  // the new one
  for (int round = 0; round < 2; ++round) {
    cut->transform()->SetPosition({0.0f, 1.0f});
    cut->SetActive(true);
    auto* fc = cut->GetComponent<FruitCut>();
    // Read before any frame runs: halves thrown apart in the first round must already be back at
    // their joined places.
    EXPECT_EQ(fc->pieces[0]->transform()->LocalPosition(), (Vec2{-0.2f, 0.0f})) << "round " << round;
    EXPECT_EQ(fc->pieces[1]->transform()->LocalPosition(), (Vec2{0.2f, 0.0f})) << "round " << round;
    EXPECT_EQ(fc->pieces[0]->transform()->LocalRotation(), -90.0f);
    EXPECT_EQ(fc->pieces[1]->transform()->LocalRotation(), 90.0f);
    EXPECT_EQ(CutSoundsPlayed(), 1) << "round " << round;
    const Vec2 joined[2] = {fc->pieces[0]->transform()->Position(), fc->pieces[1]->transform()->Position()};
    RunFrames(10);
    // Gravity alone would not move a half sideways: the narrow throw always does.
    float sideways = 0;
    // The larger of the two shifts counts, so one half may fall almost straight down.
    for (int h = 0; h < 2; ++h)
      sideways = std::max(sideways, std::fabs(fc->pieces[h]->transform()->Position().x - joined[h].x));
    EXPECT_GT(sideways, 0.03f) << "round " << round;
    pool()->ReturnToPool(cut, 6);
    ASSERT_EQ(pool()->Get(6), cut);
  }
}

TEST_F(FruitTest, HalvesLeavingTheFieldTakeTheirCutFruitBackOnce) {
  GameObject* cut = pool()->Get(1);
  cut->transform()->SetPosition({0.0f, -4.8f});  // near the field's lower edge
  cut->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return !cut->activeSelf(); }, 3.0f));
  EXPECT_TRUE(Queued(cut, 1));
  EXPECT_FALSE(pool()->IsHandedOut(cut));
}

TEST_F(FruitTest, AWholeFruitThatLeavesTheFieldGoesAFifthOfASecondLater) {
  GameObject* fruit = Instantiate(Object("Fruit0"), Vec2{0.0f, 0.0f}, 0.0f, nullptr);  // the template
  ASSERT_NE(fruit, nullptr);
  Ref<GameObject> ref(fruit);
  RunFrames(3);
  // The fruit has spent three frames inside the field by now, which makes this move a departure
  // from it.
  fruit->transform()->SetPosition({0.0f, -8.0f});
  RunFrames(2);  // the next fixed step reports it gone from the field
  ASSERT_TRUE(ref);
  // 0.15 s falls short of the 0.2 s delay, and the further 0.1 s below passes it.
  RunSeconds(0.15f);
  EXPECT_TRUE(ref);
  RunSeconds(0.1f);
  EXPECT_FALSE(ref);
}

// Every turn of a whole fruit is one full turn backwards in a second, however many came before.
// Before, the n-th turn swept n full turns in that second.
TEST_F(FruitTest, EachTurnOfAWholeFruitIsOneFullTurnInASecond) {
  GameObject* fruit = GameObject::Create("turningFruit");
  fruit->transform()->SetLocalRotation(30.0f);  // it stands turned on its tray
  fruit->AddComponent<FruitAnimation>();
  struct Turn {
    float sweep = 0.0f;
    int frames = 0;
  };
  std::vector<Turn> turns;
  float last = fruit->transform()->LocalRotation();
  bool turning = false;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    RunFrames(1);
    const float now = fruit->transform()->LocalRotation();
    // The same pose read as another angle (a multiple of 360 away) is no motion.
    const float step = Mathf::WrapAngle(now - last);
    last = now;
    if (step != 0.0f) {
      if (!turning) turns.emplace_back();
      turning = true;
      turns.back().sweep += step;
      ++turns.back().frames;
    } else {
      turning = false;
    }
  }
  if (turning) turns.pop_back();  // still under way
  ASSERT_GE(turns.size(), 4u) << "the fruit turns every few seconds";
  for (size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE("turn " + std::to_string(i + 1));
    EXPECT_NEAR(turns[i].sweep, -360.0f, 0.5f);
    EXPECT_NEAR(turns[i].frames, 60, 2);
  }
  // It ends standing as it stood.
  EXPECT_NEAR(Mathf::WrapAngle(last - 30.0f), 0.0f, 0.5f);
}
