// Input: queued events become this frame's state at step 1, one change per button, key or finger
// per frame; and the world, screen and canvas conversions.
#include "platform/core/input.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "tests/platform/core/engine_fixture.h"

namespace {
using Inputs = EngineTest;

// Both events are queued before any frame. The press is taken in frame 1 and the release held back
// to frame 2, so code that polls once per frame sees both edges; by frame 3 neither edge is
// reported.
TEST_F(Inputs, AQuickClickIsSeenAsAPressThenARelease) {
  Input::QueueMouse(0, true, {10, 20});
  Input::QueueMouse(0, false, {10, 20});
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "nothing changes before the next frame";
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{10, 20}));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // Buttons that got no event read as not pressed, and a negative number is accepted as well.
  EXPECT_FALSE(Input::GetMouseButtonDown(5));
  EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST_F(Inputs, EventsAfterADeferredOneKeepTheirOrder) {
  Input::QueueMouse(0, true, {1, 1});
  Input::QueueMouse(0, false, {2, 2});
  Input::QueueMouseMove({3, 3});
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), (Vec2{1, 1})) << "the later move waits behind the release";
  // This frame takes the release at (2,2) and then the move to (3,3). A move changes no button, so
  // it need not wait for a frame of its own.
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), (Vec2{3, 3}));
}

TEST_F(Inputs, TouchPhasesFollowTheFinger) {
  Input::QueueTouch(3, TouchPhase::Began, {5, 5});
  Input::QueueTouch(3, TouchPhase::Ended, {5, 5});
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    // Canceled stands in for "no touch" here; it shows that the finger is gone in the frame after
    // Ended.
    phases.push_back(Input::touchCount() ? Input::GetTouch(0).phase : TouchPhase::Canceled);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Canceled}));
  EXPECT_EQ(Input::touchCount(), 0);

  Input::QueueTouch(1, TouchPhase::Began, {0, 0});
  Frames(1);
  // A second frame without events turns Began into Stationary; the finger stays down until an
  // Ended arrives.
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::QueueTouch(1, TouchPhase::Moved, {4, 4});
  // Moves of one finger are not spread over frames: both are taken in the next one and the last
  // position wins.
  Input::QueueTouch(1, TouchPhase::Moved, {6, 6});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{6, 6}));
  // GetTouch takes an index into the current touches, not a finger id: finger 1 sits at index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  Log::SetQuiet(true);
  EXPECT_EQ(Input::GetTouch(4).fingerId, 0) << "out of range is an empty touch, not a crash";
}

TEST_F(Inputs, KeysGoDownHeldAndUp) {
  Input::QueueKey("F2", true);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown("F2"));
  EXPECT_TRUE(Input::GetKey("F2"));
  // No event is queued for this frame, so the key stays held while its down edge disappears.
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown("F2"));
  EXPECT_TRUE(Input::GetKey("F2"));
  Input::QueueKey("F2", false);
  Frames(1);
  EXPECT_FALSE(Input::GetKey("F2"));
  EXPECT_FALSE(Input::GetKeyDown("Space"));
}

TEST_F(Inputs, CameraConversionsAt9By16) {
  Screen::width = 540;
  Screen::height = 960;
  EXPECT_EQ(Camera::WorldToScreen({0, 0}), (Vec2{270, 480}));
  // 960 pixels over 10 units make 96 pixels per unit, so y = 5 lies at 480 + 5 * 96 = 960, the top
  // edge.
  EXPECT_EQ(Camera::WorldToScreen({0, 5}), (Vec2{270, 960})) << "the camera is 10 units high";
  EXPECT_FLOAT_EQ(Camera::CanvasScale(), 2.0f);
  // Canvas coordinates start at the screen centre: (540,960) less (270,480) is (270,480), times 2
  // gives (540,960).
  EXPECT_EQ(Camera::ScreenToCanvas({540, 960}), (Vec2{540, 960}));
  // 96 pixels per world unit times 2 canvas units per pixel.
  EXPECT_EQ(Camera::WorldToCanvas({1, 0}), (Vec2{192, 0})) << "one world unit is 192 canvas units";
  const Vec2 points[] = {{0, 0}, {1.5f, -2.25f}, {-3, 4}};
  for (Vec2 p : points) {
    Vec2 back = Camera::CanvasToWorld(Camera::WorldToCanvas(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    Vec2 s = Camera::ScreenToWorld(Camera::WorldToScreen(p));
    EXPECT_NEAR(s.x, p.x, 1e-4f);
  }
}

TEST_F(Inputs, CanvasScaleFollowsTheScalersMatch) {
  Screen::width = 1080;
  Screen::height = 2340;  // taller than 9:16
  struct Case {
    float match;
    float canvasPerPixel;
  };
  // Match 0 follows the width, 1080 / 1080 = 1; match 1 follows the height, 1920 / 2340, about
  // 0.82.
  const Case cases[] = {{0.0f, 1.0f}, {1.0f, 1920.0f / 2340.0f}};
  GameObject* canvas = GameObject::Create("Canvas");
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  for (const auto& c : cases) {
    // The new value is used by the next CanvasScale call, without running a frame in between.
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(Camera::CanvasScale(), c.canvasPerPixel, 1e-5f) << c.match;
    EXPECT_NEAR(Camera::CanvasScaleFor({1080, 1920}, c.match), c.canvasPerPixel, 1e-5f);
  }
  // Match 0.5 blends the two on a log scale.
  EXPECT_NEAR(Camera::CanvasScaleFor({1080, 1920}, 0.5f), std::sqrt(1920.0f / 2340.0f), 1e-5f);
}
}  // namespace
