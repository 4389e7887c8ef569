// The canvas scaler's width-or-height match on a screen that is not 9:16, and the root rect.
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/backend/headless_fixture.h"

namespace {

// 1080 x 2340 pixels: a 6:13 phone, taller than the 9:16 reference.
class TallScreenCanvasTest : public HeadlessFixture {
 protected:
  int ScreenWidth() const override { return 1080; }
  int ScreenHeight() const override { return 2340; }
  bool Letterboxed() const override { return false; }
};

struct MatchCase {
  float match;
  Vec2 canvasSize;  // reference units covering the screen
};

TEST_F(TallScreenCanvasTest, MatchBlendsWidthAndHeightInLogSpace) {
  const float blended = std::sqrt(1080.0f * 1920.0f / (1080.0f * 2340.0f));  // geometric mean at 0.5
  const MatchCase cases[] = {
      {0.0f, {1080, 2340}},                      // fits the width: 1 unit per pixel
      {1.0f, {1080 * 1920.0f / 2340.0f, 1920}},  // fits the height
      {0.5f, {1080 * blended, 2340 * blended}},
      {2.0f, {1080 * 1920.0f / 2340.0f, 1920}},  // clamped to 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.match);
    GameObject* o = MakeCanvas(0, c.match);
    Canvas* canvas = o->GetComponent<Canvas>();
    EXPECT_NEAR(canvas->CanvasSize().x, c.canvasSize.x, 0.5f);
    EXPECT_NEAR(canvas->CanvasSize().y, c.canvasSize.y, 0.5f);
    EXPECT_NEAR(canvas->ScaleFactor(), c.canvasSize.x / 1080.0f, 1e-4f);
    o->SetActive(false);
  }
}

TEST_F(TallScreenCanvasTest, RootRectFollowsAChangeOfMatchAndAgreesWithTheCamera) {
  GameObject* o = MakeCanvas(0, 0.0f);
  Frames();
  EXPECT_NEAR(RectOf(o)->Size().y, 2340, 0.5f);

  o->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
  Frames();
  EXPECT_NEAR(RectOf(o)->Size().y, 1920, 0.5f);
  // One formula for widgets and for the camera's canvas conversions.
  EXPECT_FLOAT_EQ(o->GetComponent<Canvas>()->ScaleFactor(), Camera::CanvasScale());

  // A child anchored to the top edge sits at the top of the screen whatever the match.
  GameObject* top = MakeWidget("top", o, {0, 0}, {100, 100});
  RectOf(top)->anchorMin = RectOf(top)->anchorMax = {0.5f, 1.0f};
  EXPECT_NEAR(Camera::CanvasToScreen(RectOf(top)->Position()).y, 2340, 0.5f);
}

TEST_F(TallScreenCanvasTest, WidgetsMeasureAgainstTheScreenBeforeTheFirstFrame) {
  GameObject* o = MakeCanvas(0, 0.0f);
  GameObject* band = MakeWidget("band", o, {0, 0}, {0, 100});
  RectOf(band)->anchorMin = {0, 1};
  RectOf(band)->anchorMax = {1, 1};
  RectOf(band)->pivot = {0.5f, 1};
  EXPECT_NEAR(RectOf(band)->Size().x, 1080, 0.5f);
  EXPECT_NEAR(RectOf(band)->CanvasRect().y + 100, 2340 / 2.0f, 0.5f) << "its top edge is the screen's";
}

}  // namespace
