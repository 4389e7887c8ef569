// Widget placement: the canvas pass's top-down layout agrees with the per-widget walk up the
// chain, and what is drawn is where the raycast finds it, under rotation, scale and pivots.
#include "platform/ui/widget_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/event_system.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

class WidgetGeometryTest : public HeadlessFixture {
 protected:
  // canvas > panel (rotated 30, scaled 1.5, pivot at a corner) > holder (plain, turned) > leaf
  //                                                               > badge (stretched)
  // Scales are uniform above a turned child: a rect drawn on screen cannot be skewed.
  void Build() {
    canvas_ = MakeCanvas();
    panel_ = MakeImage("panel", canvas_, {100, -50}, {400, 300}, Color{0, 0, 1, 1})->gameObject();
    RectOf(panel_)->pivot = {0, 1};
    RectOf(panel_)->SetLocalRotation(30);
    RectOf(panel_)->SetLocalScale({1.5f, 1.5f});
    GameObject* holder = GameObject::Create("holder", panel_->transform());
    holder->transform()->SetLocalPosition({20, -40});
    holder->transform()->SetLocalRotation(-75);
    leaf_ = MakeImage("leaf", holder, {60, 10}, {120, 80}, Color{1, 0, 0, 1})->gameObject();
    RectOf(leaf_)->SetLocalScale({-1, 2});
    badge_ = MakeImage("badge", panel_, {0, 0}, {-40, -40}, Color{0, 1, 0, 1})->gameObject();
    RectOf(badge_)->anchorMin = {0.5f, 0};
    RectOf(badge_)->anchorMax = {1, 0.5f};
    RectOf(badge_)->pivot = {0.25f, 0.75f};
  }
  GameObject* canvas_ = nullptr;
  GameObject* panel_ = nullptr;
  GameObject* leaf_ = nullptr;
  GameObject* badge_ = nullptr;
};

TEST_F(WidgetGeometryTest, TopDownLayoutMatchesTheWalkUpTheChain) {
  Build();
  const WidgetNode root = CanvasRootNode(*canvas_->GetComponent<Canvas>());
  const WidgetNode panel = ChildNode(root, *panel_);
  const WidgetNode holder = ChildNode(panel, *panel_->transform()->GetChild(0)->gameObject());
  struct Case {
    const char* what;
    GameObject* object;
    WidgetNode node;
  };
  const Case cases[] = {{"panel", panel_, panel},
                        {"leaf under a plain transform", leaf_, ChildNode(holder, *leaf_)},
                        {"stretched badge", badge_, ChildNode(panel, *badge_)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WidgetPlacement walked, topDown;
    ASSERT_TRUE(PlaceWidget(c.object, walked));
    ASSERT_TRUE(PlaceNode(c.node, topDown));
    EXPECT_NEAR(topDown.dest.x, walked.dest.x, 1e-2f);
    EXPECT_NEAR(topDown.dest.y, walked.dest.y, 1e-2f);
    EXPECT_NEAR(topDown.dest.width, walked.dest.width, 1e-2f);
    EXPECT_NEAR(topDown.dest.height, walked.dest.height, 1e-2f);
    EXPECT_NEAR(topDown.rotation, walked.rotation, 1e-3f);
    EXPECT_NEAR(topDown.pivot.x, walked.pivot.x, 1e-5f);
  }
  WidgetPlacement none;
  EXPECT_FALSE(PlaceNode(holder, none)) << "a plain transform is no widget";
}

TEST_F(WidgetGeometryTest, WhatIsDrawnIsWhereTheRaycastFindsIt) {
  Build();
  Frames();
  // On a coarse grid of screen pixels: where the frame shows the leaf's red, the leaf is hit there;
  // where it shows the background, nothing is. Pixels within 3 of an edge are left out, as the
  // software rotation may place an edge a pixel or two off.
  const Rgba background = ScreenPixel(2, 2);
  auto all = [&](int x, int y, Rgba colour) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (!ScreenPixel(x + dx, y + dy).Near(colour, 2)) return false;
    return true;
  };
  int red = 0, clear = 0;
  for (int y = 4; y < Screen::height - 4; y += 12) {
    for (int x = 4; x < Screen::width - 4; x += 12) {
      const Vec2 point{static_cast<float>(x) + 0.5f, static_cast<float>(Screen::height - y) - 0.5f};
      const auto hits = EventSystem::RaycastAll(point);
      if (all(x, y, kRed)) {
        ++red;
        ASSERT_FALSE(hits.empty()) << x << "," << y;
        EXPECT_EQ(hits.front(), leaf_) << x << "," << y;
      } else if (all(x, y, background)) {
        ++clear;
        EXPECT_TRUE(hits.empty()) << x << "," << y << " " << hits.front()->name;
      }
    }
  }
  EXPECT_GT(clear, 100);
  EXPECT_GT(red, 10);
}

}  // namespace
