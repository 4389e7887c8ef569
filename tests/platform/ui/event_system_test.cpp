// The raycast's front-to-back order and filters, and pointer events through Input and the frame.
#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

// Records every pointer event it gets, as "down", "up", "click", "drag", "enddrag".
class Recorder : public ComponentOf<Recorder> {
 public:
  // Not owned. It must be set before the first pointer event, because the handlers use it without
  // a check.
  std::vector<std::string>* log = nullptr;
  // Makes this object a stop for events that start on a child without a handler of its own.
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override { log->push_back("down"); }
  void OnPointerUp(const PointerEvent&) override { log->push_back("up"); }
  void OnPointerClick(const PointerEvent&) override { log->push_back("click"); }
  void OnDrag(const PointerEvent& e) override {
    log->push_back("drag");
    // Summed so that a test can compare the total with the distance the pointer moved.
    dragged += e.delta.x;
  }
  void OnEndDrag(const PointerEvent&) override { log->push_back("enddrag"); }
  float dragged = 0;  // screen pixels
};

class EventSystemTest : public HeadlessFixture {
 protected:
  // Takes a point in canvas units, as used to place the widgets, and converts it because the
  // raycast works in screen pixels. The names keep the raycast's order, front-most first.
  std::vector<std::string> Names(Vec2 canvasPoint) {
    std::vector<std::string> names;
    for (GameObject* o : EventSystem::RaycastAll(ScreenOf(canvasPoint))) names.push_back(o->name);
    return names;
  }
  // The button reaches 100 units to each side of its centre and 75 up and down; the tests choose
  // their tap points by this.
  Button* MakeButton(const std::string& name, GameObject* parent, Vec2 centre, int* clicks) {
    GameObject* o = MakeImage(name, parent, centre, {200, 150}, Color::White())->gameObject();
    auto* button = o->AddComponent<Button>();
    // The listener keeps a copy of the pointer, so the counter must live as long as the button can
    // be pressed.
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
};

TEST_F(EventSystemTest, RaycastListsHitsFrontToBackInDrawOrder) {
  GameObject* back = MakeCanvas(-1);
  GameObject* main = MakeCanvas(0);
  GameObject* front = MakeCanvas(5);
  MakeImage("behind", back, {0, 0}, {400, 400}, Color::White());
  GameObject* panel = MakeImage("panel", main, {0, 0}, {400, 400}, Color::White())->gameObject();
  MakeImage("first child", panel, {0, 0}, {100, 100}, Color::White());
  MakeImage("second child", panel, {0, 0}, {100, 100}, Color::White());
  MakeImage("overlay", front, {0, 0}, {100, 100}, Color::White());
  MakeImage("elsewhere", main, {300, 300}, {50, 50}, Color::White());

  // The canvas with the highest order comes first. Within a canvas a later sibling is in front of
  // an earlier one, and children are in front of their parent.
  EXPECT_EQ(Names({0, 0}),
            (std::vector<std::string>{"overlay", "second child", "first child", "panel", "behind"}));
  // The 400-unit squares reach 200 from the centre and the 100-unit ones only 50, so just the two
  // large ones are hit here.
  EXPECT_EQ(Names({150, 150}), (std::vector<std::string>{"panel", "behind"}));
  EXPECT_EQ(Names({300, 300}), (std::vector<std::string>{"elsewhere"}));
  EXPECT_TRUE(Names({-500, -900}).empty());
}

TEST_F(EventSystemTest, RaycastSkipsInactiveObjectsAndGraphicsThatAreNoTarget) {
  GameObject* canvas = MakeCanvas();
  // Everything below has the same place and size and is created later, which would put it in
  // front. Each name missing from the result is therefore due to its own filter.
  MakeImage("target", canvas, {0, 0}, {300, 300}, Color::White());
  MakeImage("no target", canvas, {0, 0}, {300, 300}, Color::White())->raycastTarget = false;
  MakeImage("inactive", canvas, {0, 0}, {300, 300}, Color::White())->gameObject()->SetActive(false);
  GameObject* hiddenParent =
      MakeImage("hidden parent", canvas, {0, 0}, {300, 300}, Color::White())->gameObject();
  // Active itself; only its parent is switched off, so the raycast must take the state of the
  // parents into account.
  MakeImage("under hidden", hiddenParent, {0, 0}, {300, 300}, Color::White());
  hiddenParent->SetActive(false);
  MakeImage("disabled", canvas, {0, 0}, {300, 300}, Color::White())->SetEnabled(false);
  MakeWidget("caption", canvas, {0, 0}, {300, 300})->AddComponent<Text>()->text =
      "text is no target by default";
  // A zero scale leaves no area and cannot be inverted to map the point into the rect, so the
  // widget has to count as missed.
  MakeImage("collapsed", canvas, {0, 0}, {300, 300}, Color::White())->transform()->SetLocalScale({0, 0});

  EXPECT_EQ(Names({0, 0}), (std::vector<std::string>{"target"}));
}

TEST_F(EventSystemTest, RaycastFollowsRotationAndScale) {
  GameObject* canvas = MakeCanvas();
  // Reaches 200 to each side but only 20 up and down, so (150, 0) is inside and (0, 150) is not. A
  // quarter turn must swap the two results.
  GameObject* bar = MakeImage("bar", canvas, {0, 0}, {400, 40}, Color::White())->gameObject();
  EXPECT_EQ(Names({150, 0}).size(), 1u);
  EXPECT_TRUE(Names({0, 150}).empty());

  bar->transform()->SetLocalRotation(90);  // now upright
  EXPECT_TRUE(Names({150, 0}).empty());
  EXPECT_EQ(Names({0, 150}).size(), 1u);

  // Turned back first, so that only the scale matters: half of 200 is 100, which leaves 150
  // outside and 90 inside.
  bar->transform()->SetLocalRotation(0);
  bar->transform()->SetLocalScale({0.5f, 1});  // 200 wide
  EXPECT_TRUE(Names({150, 0}).empty());
  EXPECT_EQ(Names({90, 0}).size(), 1u);
}

TEST_F(EventSystemTest, TapOnAButtonClicksItOnce) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0, behindClicks = 0;
  MakeButton("behind", canvas, {0, 0}, &behindClicks);
  // Created second at the same spot, so it lies in front of the other button.
  MakeButton("button", canvas, {0, 0}, &clicks);

  Input::QueueMouse(0, true, ScreenOf({10, 10}));
  // The press gets a frame of its own, which lets the test see that nothing is clicked until the
  // release arrives.
  Frames();
  EXPECT_EQ(clicks, 0) << "a click needs the release";
  Input::QueueMouse(0, false, ScreenOf({10, 10}));
  Frames();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(behindClicks, 0) << "the front-most widget takes the press";
  // Frames without new input must not repeat the click.
  Frames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedWidgetIsNoClick) {
  GameObject* canvas = MakeCanvas();
  int a = 0, b = 0;
  MakeButton("a", canvas, {-300, 0}, &a);
  MakeButton("b", canvas, {300, 0}, &b);
  // Pressed on a, which covers x from -400 to -200, and released on b, which covers 200 to 400. A
  // click needs both ends on the same widget, so neither counts.
  Tap({-300, 0}, {300, 0});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  Tap({-300, 0}, {-280, 10});  // a small slide stays on the button
  EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, ButtonThatIsNotInteractableDoesNothing) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0, behind = 0;
  MakeButton("behind", canvas, {0, 0}, &behind);
  Button* button = MakeButton("button", canvas, {0, 0}, &clicks);
  button->interactable = false;
  Tap({0, 0});
  // Pressing from code obeys the same switch as a tap, and further down it also does nothing while
  // the object is inactive.
  button->Press();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0) << "a disabled button still covers what is behind it";

  button->interactable = true;
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  button->gameObject()->SetActive(false);
  button->Press();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressOnAChildGoesToTheNearestParentThatHandlesIt) {
  GameObject* canvas = MakeCanvas();
  std::vector<std::string> log;
  GameObject* handler = MakeImage("handler", canvas, {0, 0}, {400, 400}, Color::White())->gameObject();
  handler->AddComponent<Recorder>()->log = &log;
  // The icon lies on top and takes the hit but has no handler, so the events climb to its parent.
  // The expected log also fixes the order: up comes before click.
  MakeImage("icon", handler, {0, 0}, {100, 100}, Color::White());
  Tap({0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventSystemTest, DragPastTheThresholdGoesToTheStripAndEndsOnRelease) {
  GameObject* canvas = MakeCanvas();
  std::vector<std::string> stripLog;
  GameObject* strip = MakeImage("strip", canvas, {0, 0}, {1000, 400}, Color::White())->gameObject();
  auto* recorder = strip->AddComponent<Recorder>();
  recorder->log = &stripLog;
  int clicks = 0;
  // The button covers the point of the press. It takes the press itself, so the strip's log holds
  // no "down", while the drag passes up to the strip.
  MakeButton("item", strip, {0, 0}, &clicks);

  Input::QueueMouse(0, true, ScreenOf({0, 0}));
  Frames();
  Input::QueueMouseMove(ScreenOf({4, 0}));  // 2 screen pixels: not yet a drag
  Frames();
  EXPECT_TRUE(stripLog.empty());
  // Five moves with a frame after each, so that each one gives a single drag event; queued
  // together they could not be counted this way.
  for (int x = 40; x <= 200; x += 40) {
    Input::QueueMouseMove(ScreenOf({static_cast<float>(x), 0}));
    Frames();
  }
  Input::QueueMouse(0, false, ScreenOf({200, 0}));
  Frames();

  ASSERT_FALSE(stripLog.empty());
  EXPECT_EQ(stripLog.front(), "drag");
  EXPECT_EQ(stripLog.back(), "enddrag");
  EXPECT_EQ(std::count(stripLog.begin(), stripLog.end(), "drag"), 5);
  // The 2 pixels moved before the drag began are not part of the sum. The first delta runs from 4
  // to 40 units, 18 pixels, and four more of 20 pixels make 98.
  EXPECT_NEAR(recorder->dragged, 98.0f, 1.0f)
      << "deltas add up to the travel since the press (200 units = 100 px)";
  EXPECT_EQ(clicks, 0) << "a drag is no click on the item under the press";
}

TEST_F(EventSystemTest, WidgetDestroyedWhilePressedGetsNothingMore) {
  GameObject* canvas = MakeCanvas();
  std::vector<std::string> log;
  GameObject* target = MakeImage("target", canvas, {0, 0}, {300, 300}, Color::White())->gameObject();
  target->AddComponent<Recorder>()->log = &log;
  Input::QueueMouse(0, true, ScreenOf({0, 0}));
  Frames();
  // The pointer is still down while its widget goes away. The release must not reach the removed
  // object, so neither "up" nor "click" follows.
  Destroy(target);
  Frames();  // removed at the end of this frame
  Input::QueueMouse(0, false, ScreenOf({0, 0}));
  Frames();
  EXPECT_EQ(log, (std::vector<std::string>{"down"}));

  // A widget hidden during the press keeps its object but gets no click either.
  log.clear();
  GameObject* other = MakeImage("other", canvas, {0, 0}, {300, 300}, Color::White())->gameObject();
  other->AddComponent<Recorder>()->log = &log;
  Input::QueueMouse(0, true, ScreenOf({0, 0}));
  Frames();
  // Hidden before the release is queued, so the release is handled while the pressed widget is
  // inactive, and it gets no "up" either.
  other->SetActive(false);
  Input::QueueMouse(0, false, ScreenOf({0, 0}));
  Frames();
  EXPECT_EQ(log, (std::vector<std::string>{"down"}));
}

TEST_F(EventSystemTest, TouchesDriveTheSameEvents) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton("button", canvas, {0, 0}, &clicks);
  // The finger id is not zero, so touches cannot be treated as if ids started at 0. Both events
  // carry the same id, which ties the release to its press.
  Input::QueueTouch(3, TouchPhase::Began, ScreenOf({0, 0}));
  Frames();
  Input::QueueTouch(3, TouchPhase::Ended, ScreenOf({0, 0}));
  Frames();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
