// Taps on "Play" and "TouchArea", the press effect, the shop's page snapping and the frame-time label.
#include "platform/core/input.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/drag_event.h"
#include "play/event_trigger_ex.h"
#include "play/fps_display.h"
#include "play/mover.h"
#include "screens/ui_manager.h"
#include "tests/play/stage_fixture.h"

// The snap is a pure function of the release position, so it is checked here without a scene or a
// drag.
TEST(DragEventSnap, ChoosesThePageByTheReleasePoint) {
  struct Case {
    float x;
    int page;
    float target;
  };
  // Each boundary belongs to the page before it: -630 still snaps to page 0, while -630.5 goes to
  // page 1 and its target -969.5. Past the last boundary the page stays at 5, so even -9000
  // returns to -3590.
  const Case cases[] = {
      {0, 0, -315},         {-630, 0, -315},   {-630.5f, 1, -969.5f}, {-1285, 1, -969.5f},
      {-1285.5f, 2, -1625}, {-1940, 2, -1625}, {-2000, 3, -2280},     {-2595, 3, -2280},
      {-2595.1f, 4, -2935}, {-3250, 4, -2935}, {-3250.5f, 5, -3590},  {-9000, 5, -3590},
  };
  for (const Case& c : cases) {
    DragEvent::Snap s = DragEvent::SnapFor(c.x);
    EXPECT_EQ(s.page, c.page) << c.x;
    EXPECT_EQ(s.targetX, c.target) << c.x;
  }
}

TEST(FPSDisplayCaption, ShowsMillisecondsAndFrames) {
  FPSDisplay fps;
  // 0.0125 s is 12.5 ms, and 1 / 0.0125 gives 80 frames per second. The zero case below must give
  // 0 fps rather than divide by zero.
  fps.deltaTime = 0.0125f;
  EXPECT_EQ(fps.Caption(), "12.5 ms (80 fps)");
  fps.deltaTime = 0.0f;  // before the first frame
  EXPECT_EQ(fps.Caption(), "0.0 ms (0 fps)");
}

class InputTest : public StageFixture {};

TEST_F(InputTest, TappingPlayStartsTheLevelAndWalksTheMascot) {
  ASSERT_TRUE(RunUntil([this] { return Visible("buttonClaim"); }, 5.0f));
  Tap("buttonClaim");
  ASSERT_TRUE(RunUntil([this] { return Visible("Play"); }, 5.0f));
  RunSeconds(1.0f);
  ASSERT_TRUE(Tap("Play"));
  EXPECT_TRUE(game()->uiManager->isMover);
  EXPECT_TRUE(game()->canThrow);
  // canThrow is already true at this point, yet a throw also needs a live stage. Lives are read
  // only after the wait, because the stage sets them when its tray arrives.
  ASSERT_TRUE(WaitForStage());
  ASSERT_TRUE(Visible("TouchArea"));
  const int lives = game()->life;
  Tap("TouchArea");
  EXPECT_EQ(game()->life, lives - 1);
}

TEST_F(InputTest, ATapOnTouchAreaThrowsEvenThroughAWidgetInFront) {
  ASSERT_TRUE(StartLevelNow());
  GameObject* area = Widget("TouchArea");
  ASSERT_NE(area, nullptr);
  // A plain picture drawn over the middle of the play area.
  GameObject* cover =
      GameObject::Create(GameObject::Def{.name = "cover", .parent = area->transform()->Parent(), .ui = true});
  RectOf(cover)->sizeDelta = {400, 400};
  cover->AddComponent<Image>();
  RunFrames(1);
  const int lives = game()->life;
  // The tap goes by position, not by widget name, so it lands where the cover lies over the play
  // area.
  TapAt({0, 0});
  EXPECT_EQ(game()->life, lives - 1);
  EXPECT_TRUE(game()->SelectedMover()->isActive);
}

// The frame that reads the press is the frame that shows the throw: the life used, and the
// weapon already climbing and turning, not one frame later.
TEST_F(InputTest, TheFrameThatTakesTheThrowShowsTheWeaponMoving) {
  ASSERT_TRUE(StartLevelNow());
  GameObject* wepon = game()->SelectedWeponObject();
  ASSERT_NE(wepon, nullptr);
  const Vec2 before = wepon->transform()->Position();
  const float turnBefore = wepon->transform()->Rotation();
  const int lives = game()->life;
  const Vec2 at = Camera::CanvasToScreen({0, 0});
  Input::QueueMouseMove(at);
  Input::QueueMouse(0, true, at);
  RunFrames(1);
  ASSERT_EQ(game()->life, lives - 1);
  const Mover* mover = game()->SelectedMover();
  EXPECT_NEAR(wepon->transform()->Position().y - before.y, mover->moveSpeed * Time::deltaTime, 1e-4f);
  EXPECT_NE(wepon->transform()->Rotation(), turnBefore);
  // The next frame climbs one frame's length further, not two.
  const float y1 = wepon->transform()->Position().y;
  Input::QueueMouse(0, false, at);
  RunFrames(1);
  EXPECT_NEAR(wepon->transform()->Position().y - y1, mover->moveSpeed * Time::deltaTime, 1e-4f);
}

TEST_F(InputTest, TapsBetweenStagesDoNothing) {
  ASSERT_TRUE(StartLevelNow());
  // Only isPlaying changes after a normal start, so the refused throw can be put down to this flag
  // alone.
  game()->isPlaying = false;  // as while the next tray is on its way
  const int lives = game()->life;
  ASSERT_TRUE(Tap("TouchArea"));
  EXPECT_EQ(game()->life, lives);
  EXPECT_FALSE(game()->SelectedMover()->isActive);
}

TEST_F(InputTest, ThePressEffectGrowsAndRestores) {
  GameObject* w = GameObject::Create(GameObject::Def{.name = "pressed", .ui = true});
  // Unequal scales show that the press multiplies each axis by 1.1: 2.0 becomes 2.2 and 0.5
  // becomes 0.55.
  w->transform()->SetLocalScale({2.0f, 0.5f});
  auto* press = w->AddComponent<EventTriggerEx>();
  PointerEvent e;
  press->OnPointerDown(e);
  EXPECT_NEAR(w->transform()->LocalScale().x, 2.2f, 1e-5f);
  EXPECT_NEAR(w->transform()->LocalScale().y, 0.55f, 1e-5f);
  press->OnPointerUp(e);
  press->OnPointerUp(e);  // an extra release does not shrink it
  EXPECT_NEAR(w->transform()->LocalScale().x, 2.0f, 1e-5f);
  EXPECT_NEAR(w->transform()->LocalScale().y, 0.5f, 1e-5f);
}

TEST_F(InputTest, TheFrameTimeLabelAsksForSixtyFramesAndSmoothsTheFrameTime) {
  GameObject* canvas = Object("Canvas");
  ASSERT_NE(canvas, nullptr);
  auto* fps = canvas->GetComponent<FPSDisplay>();
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(Application::targetFrameRate, 60);
  // The smoothed value needs time to settle, so 120 frames pass before it is compared with 1/60 s.
  RunFrames(120);
  EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-4f);
  EXPECT_FALSE(fps->shown);
  Input::QueueKey("F3", true);
  // A frame runs between press and release so that the two are handled separately. The label is
  // still shown after the release, so the key need not be held.
  RunFrames(1);
  Input::QueueKey("F3", false);
  RunFrames(1);
  EXPECT_TRUE(fps->shown);
}
