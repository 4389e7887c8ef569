// A still screen is drawn every other frame once no input has come for a moment; input, play or
// smooth menus bring every frame back; a hidden page draws nothing.
#include "platform/core/draw_rate.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/run_context.h"

namespace {

class DrawRateTest : public ::testing::Test {
 protected:
  void TearDown() override { RunContext::End(); }
  // Which of `frames` frames from `now` are drawn, as a string of 1 and 0. Frames of 17 ms: the
  // 59th after an input is the first a second later, with no frame on the second itself.
  std::string Frames(double& now, int frames, bool input = false) {
    std::string drawn;
    for (int i = 0; i < frames; ++i, now += 0.017) drawn += DrawRate::DrawThisFrame(input, now) ? '1' : '0';
    return drawn;
  }
};

TEST_F(DrawRateTest, AStillScreenRestsEveryOtherFrameUntilTheNextInput) {
  DrawRate::SetPlaying([] { return false; });
  double now = 10.0;
  EXPECT_EQ(Frames(now, 59), std::string(59, '1')) << "the first second after the start is drawn whole";
  EXPECT_EQ(Frames(now, 6), "101010");
  EXPECT_EQ(Frames(now, 1, /*input=*/true), "1");
  EXPECT_EQ(Frames(now, 58), std::string(58, '1')) << "a second of every frame after the input";
  EXPECT_EQ(Frames(now, 4), "1010");
}

TEST_F(DrawRateTest, PlaySmoothMenusAndReducedMotionDecideTheStillScreens) {
  struct Case {
    const char* what;
    bool playing, smooth, reducedMotion;
    bool rests;  // after a still second, every other frame is drawn
  };
  for (const Case& c : {Case{"menus", false, false, false, true}, Case{"play", true, false, false, false},
                        Case{"smooth menus", false, true, false, false},
                        Case{"reduced motion beats smooth menus", false, true, true, true},
                        Case{"play beats reduced motion", true, false, true, false}}) {
    SCOPED_TRACE(c.what);
    DrawRate::SetPlaying([&] { return c.playing; });
    DrawRate::SetSmoothMenus(c.smooth);
    DrawRate::SetReducedMotion(c.reducedMotion);
    double now = 0.0;
    Frames(now, 69);
    EXPECT_EQ(Frames(now, 4), c.rests ? "1010" : "1111");
    RunContext::End();
  }
}

TEST_F(DrawRateTest, WithoutTheGamesTestOfPlayEveryFrameIsDrawn) {
  double now = 0.0;
  EXPECT_EQ(Frames(now, 80), std::string(80, '1'));
}

TEST_F(DrawRateTest, PlayStartingDrawsEveryFrameAtOnceAndAHiddenPageNone) {
  bool playing = false;
  DrawRate::SetPlaying([&] { return playing; });
  double now = 0.0;
  Frames(now, 61);
  EXPECT_EQ(Frames(now, 2), "10");
  playing = true;  // a tray came in without a tap
  EXPECT_EQ(Frames(now, 3), "111");
  DrawRate::SetHidden(true);
  EXPECT_EQ(Frames(now, 3, /*input=*/true), "000");
  DrawRate::SetHidden(false);
  EXPECT_EQ(Frames(now, 1), "1");
}

}  // namespace
