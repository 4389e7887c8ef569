// RectTransform layout: anchors, pivot, stretch and the position setters, inside a parent rect.
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "tests/platform/backend/headless_fixture.h"

namespace {

// Checks how anchors, pivot, anchoredPosition and sizeDelta become a position and a size, and how
// the position setters work back to anchoredPosition. Parent() supplies a rect of known size; the
// tests hang a widget below it, write the fields directly and then read the getters, so the
// results must follow the fields as they stand at the call. One test uses a plain object as the
// parent instead, where there is no rect to anchor to.
class RectTransformTest : public HeadlessFixture {
 protected:
  // A 400 x 200 parent with its pivot at its lower-left corner, at the canvas centre.
  GameObject* Parent() {
    GameObject* canvas = MakeCanvas();
    GameObject* parent = MakeWidget("parent", canvas, {0, 0}, {400, 200});
    // Local positions count from the parent's pivot, so with a centred pivot the expected
    // positions in the table would be 200 lower in x and 100 lower in y.
    RectOf(parent)->pivot = {0, 0};
    return parent;
  }
};

struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vec2 localPosition;  // relative to the parent's pivot (its lower-left corner)
  Vec2 size;
};

// The pivot lands at (anchorMin + pivot * (anchorMax - anchorMin)) * parent size +
// anchoredPosition, and the size is the anchor span times the parent's size plus sizeDelta. With
// the quarter anchors, x is (0.25 + 0.5 * 0.5) * 400 = 200, y is 0.25 * 200 = 50, and the size is
// 0.5 * 400 = 200 by 0 + 20.
TEST_F(RectTransformTest, AnchorsPivotAndStretchPlaceTheRect) {
  const LayoutCase cases[] = {
      {"centred anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 40}, {200, 100}, {50, 40}},
      {"top-right corner, offset in", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 40}, {390, 180}, {50, 40}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {50, 40}, {5, 6}, {50, 40}},
      {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {200, 100}, {380, 190}},
      {"horizontal band at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {200, 195}, {400, 30}},
      {"stretch with the pivot at a corner", {0, 0}, {1, 1}, {0, 0}, {10, 10}, {0, 0}, {10, 10}, {400, 200}},
      {"anchors at a quarter, pivot at the top",
       {0.25f, 0.25f},
       {0.75f, 0.25f},
       {0.5f, 1},
       {0, 0},
       {0, 20},
       {200, 50},
       {200, 20}},
  };
  GameObject* parent = Parent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* r = RectOf(MakeWidget(c.what, parent, {0, 0}, {0, 0}));
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->anchoredPosition = c.anchoredPosition;
    r->sizeDelta = c.sizeDelta;
    EXPECT_NEAR(r->LocalPosition().x, c.localPosition.x, 1e-3f);
    EXPECT_NEAR(r->LocalPosition().y, c.localPosition.y, 1e-3f);
    EXPECT_NEAR(r->Size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(r->Size().y, c.size.y, 1e-3f);
    // The rect around the pivot, and in canvas units (the parent's corner is at the canvas centre).
    const Rect local = r->LocalRect();
    EXPECT_NEAR(local.x, -c.pivot.x * c.size.x, 1e-3f);
    EXPECT_NEAR(local.height, c.size.y, 1e-3f);
    const Rect canvas = r->CanvasRect();
    // The corner lies the pivot's share of the size before the pivot: 390 - 1 * 50 = 340 in the
    // top-right case.
    EXPECT_NEAR(canvas.x, c.localPosition.x - c.pivot.x * c.size.x, 1e-3f);
    EXPECT_NEAR(canvas.y, c.localPosition.y - c.pivot.y * c.size.y, 1e-3f);
  }
}

TEST_F(RectTransformTest, StretchFillsTheParentWhateverItsSize) {
  GameObject* parent = Parent();
  // Stretch() must clear this offset and size: a leftover 33 would put x at 353, and a leftover 10
  // would make the width 650.
  RectTransform* child = RectOf(MakeWidget("child", parent, {33, 44}, {10, 10}));
  child->Stretch();
  // Resized only after Stretch(), so a size fixed at that call would still read 400 x 200.
  RectOf(parent)->sizeDelta = {640, 480};
  EXPECT_EQ(child->Size(), (Vec2{640, 480}));
  EXPECT_NEAR(child->LocalPosition().x, 320, 1e-3f);
  EXPECT_NEAR(child->LocalPosition().y, 240, 1e-3f);
}

TEST_F(RectTransformTest, SettingPositionsMovesTheAnchoredPosition) {
  GameObject* parent = Parent();
  RectTransform* r = RectOf(MakeWidget("moved", parent, {0, 0}, {50, 50}));
  r->anchorMin = r->anchorMax = {1, 0};  // anchored at the parent's lower-right corner (400, 0)
  r->SetLocalPosition({100, 50});
  EXPECT_NEAR(r->anchoredPosition.x, -300, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition.y, 50, 1e-3f);
  EXPECT_NEAR(r->LocalPosition().x, 100, 1e-3f);

  // World positions go through the parent's transform, so a scaled parent halves the step.
  RectOf(parent)->SetLocalScale({2, 2});
  // In the parent's units x is 300 / 2 = 150, and the anchor at 400 turns that into -250.
  r->SetPosition({300, 100});
  EXPECT_NEAR(r->Position().x, 300, 1e-3f);
  EXPECT_NEAR(r->Position().y, 100, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition.x, 150 - 400, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition.y, 50, 1e-3f);
}

TEST_F(RectTransformTest, WidgetUnderAPlainObjectIsPlacedByItsAnchoredPositionAlone) {
  GameObject* holder = GameObject::Create("holder");
  RectTransform* r = RectOf(MakeWidget("loose", holder, {12, -7}, {30, 30}));
  // Under a parent rect these anchors would add its whole size; with none, sizeDelta alone is the
  // size.
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  EXPECT_EQ(r->LocalPosition(), (Vec2{12, -7}));
  EXPECT_EQ(r->Size(), (Vec2{30, 30}));
}

}  // namespace
