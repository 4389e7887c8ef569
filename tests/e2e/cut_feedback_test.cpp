// The cut's feedback in play: juice in the fruit's colour and a flash at each cut, a trail behind
// the flying weapon, a shake of the picture on a stage's last fruit, all fading away, none of it
// with reduced motion; and the options card's toggle that sets it.
#include "play/cut_feedback.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/preference_store.h"
#include "play/player_record.h"
#include "tests/e2e/automated_game.h"

namespace {

template <size_t N>
int Shown(const std::array<SpriteRenderer*, N>& sprites) {
  int n = 0;
  for (const SpriteRenderer* r : sprites) n += r && r->color.a > 0.0f;
  return n;
}

bool IsJuice(Color c) {
  for (int kind = 0; kind < PlayerRecord::kFruitKinds; ++kind) {
    const Color j = CutFeedback::JuiceOf(kind);
    if (j.r == c.r && j.g == c.g && j.b == c.b) return true;
  }
  return false;
}

class CutFeedbackTest : public AutomatedGameTest {
 protected:
  CutFeedback* feedback() const { return CutFeedback::Instance; }
  int AllShown() const {
    return Shown(feedback()->drops) + Shown(feedback()->flashes) + Shown(feedback()->trail);
  }
};

TEST_F(CutFeedbackTest, ACutSplashesJuiceAndFlashesWhileTheWeaponLeavesATrailThenAllFades) {
  StartLevel();
  ASSERT_NE(feedback(), nullptr);
  EXPECT_EQ(AllShown(), 0) << "feedback before any throw";
  Ok("tap TouchArea");
  bool trail = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        trail = trail || Shown(feedback()->trail) > 0;
        return Shown(feedback()->drops) > 0;
      },
      3))
      << "a throw's cut splashed no juice";
  EXPECT_TRUE(trail) << "the flying weapon left no trail";
  EXPECT_EQ(Shown(feedback()->drops), CutFeedback::kDropsPerCut);
  EXPECT_EQ(Shown(feedback()->flashes), 1);
  for (const SpriteRenderer* r : feedback()->drops) {
    if (r->color.a > 0.0f) {
      EXPECT_TRUE(IsJuice(r->color)) << "a drop not in a fruit's juice colour";
    }
  }
  RunSeconds(1.5f);
  EXPECT_EQ(AllShown(), 0) << "the feedback did not fade away";
}

TEST_F(CutFeedbackTest, OnlyAStagesLastFruitShakesThePictureAndTheShakeSettles) {
  StartLevel();
  feedback()->Cut({0, 0}, 0, false);
  RunFrames(3);
  EXPECT_EQ(feedback()->ShakeOffset().x, 0.0f);
  EXPECT_EQ(feedback()->ShakeOffset().y, 0.0f);
  feedback()->Cut({0, 0}, 0, true);
  RunFrames(3);
  const Vec2 shake = feedback()->ShakeOffset();
  EXPECT_NE(shake.x * shake.x + shake.y * shake.y, 0.0f) << "the last fruit did not shake the picture";
  RunSeconds(0.5f);
  EXPECT_EQ(feedback()->ShakeOffset().x, 0.0f);
  EXPECT_EQ(feedback()->ShakeOffset().y, 0.0f);
}

TEST_F(CutFeedbackTest, ReducedMotionDrawsNoFeedbackWhileTheFruitIsStillCut) {
  StartLevel();
  CutFeedback::SetReducedMotion(true);
  const int cutBefore = game()->fruitsDestroyed;
  Ok("autoplay on");
  int shown = 0;
  bool shook = false;
  RunUntil(
      [&] {
        shown += AllShown();
        shook = shook || feedback()->ShakeOffset().x != 0.0f;
        return game()->fruitsDestroyed >= cutBefore + 3;
      },
      20);
  Ok("autoplay off");
  EXPECT_GE(game()->fruitsDestroyed, cutBefore + 3) << "the bot cut no fruit to look at";
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(shook);
}

TEST_F(CutFeedbackTest, TheOptionsCardTogglesReducedMotionAlsoWithoutAKeyboard) {
  ToStartMenu();
  struct KeyboardGone {
    KeyboardGone() { Application::hasKeyboard = false; }
    ~KeyboardGone() { Application::hasKeyboard = true; }
  } gone;
  EXPECT_FALSE(CutFeedback::ReducedMotion());
  Ok("tap buttonSettings");
  Ok("wait 1");
  EXPECT_EQ(Do("visible optionsPanel"), "true");
  EXPECT_EQ(Do("visible keysPanel"), "false");
  EXPECT_EQ(Do("text buttonReducedMotionCaption"), R"("OFF")");
  Ok("tap buttonReducedMotion");
  EXPECT_EQ(PlayerPrefs::GetString(PlayerRecord::kReducedMotion), PlayerRecord::kOn);
  EXPECT_EQ(Do("text buttonReducedMotionCaption"), R"("ON")");
  EXPECT_TRUE(CutFeedback::ReducedMotion());
  Ok("tap buttonReducedMotion");
  EXPECT_EQ(PlayerPrefs::GetString(PlayerRecord::kReducedMotion), PlayerRecord::kOff);
  EXPECT_EQ(Do("text buttonReducedMotionCaption"), R"("OFF")");
}

TEST_F(CutFeedbackTest, ThePlayersChoiceOutranksTheSystemsPreference) {
  ToStartMenu();
  CutFeedback::systemPrefersReducedMotion = true;
  EXPECT_TRUE(CutFeedback::ReducedMotion()) << "the system's wish for less motion was not kept";
  CutFeedback::SetReducedMotion(false);
  EXPECT_FALSE(CutFeedback::ReducedMotion());
  CutFeedback::systemPrefersReducedMotion = false;
}

}  // namespace
