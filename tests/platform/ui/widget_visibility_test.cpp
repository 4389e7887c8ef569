// The visibility rule shared by the automation and the keys: active all the way up, no zero
// scale on the way, and something drawn or a hit area; the front-most search across names.
#include "platform/ui/widget_visibility.h"

#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Pins down which widgets count as visible and which of several is in front. WhyNotVisible() gives
// the reason as text, empty for a visible widget, and FrontMostVisible() has to agree with it,
// since a widget with a reason against it is left out of the search. The first test applies one
// setup per case to a fresh canvas > panel > button; the second keeps a single scene and takes
// away its front-most widget step by step.
class WidgetVisibilityTest : public HeadlessFixture {};

TEST_F(WidgetVisibilityTest, ActiveUnscaledAndDrawnIsVisibleAndEachFaultIsNamed) {
  struct Case {
    const char* what;
    std::function<void(GameObject* panel, GameObject* button, Image* face)> setUp;
    std::string why;  // "" when visible
  };
  const Case cases[] = {
      {"plain", [](GameObject*, GameObject*, Image*) {}, ""},
      {"inactive itself", [](GameObject*, GameObject* b, Image*) { b->SetActive(false); }, "it is inactive"},
      {"inactive parent", [](GameObject* p, GameObject*, Image*) { p->SetActive(false); },
       "its parent \"panel\" is inactive"},
      {"scaled to zero",
       [](GameObject*, GameObject* b, Image*) {
         b->transform()->SetLocalScale({0, 0});
       },
       "it is scaled to zero"},
      {"flat on one axis",
       [](GameObject*, GameObject* b, Image*) {
         b->transform()->SetLocalScale({1, 0});
       },
       "it is scaled to zero"},
      {"parent scaled to zero",
       [](GameObject* p, GameObject*, Image*) {
         p->transform()->SetLocalScale({0, 0});
       },
       "its parent \"panel\" is scaled to zero"},
      {"canvas switched off",
       [](GameObject* p, GameObject*, Image*) {
         // The panel's parent is the canvas object. Only its Canvas component is disabled, so the
         // object stays active and the reason differs from that of an inactive parent.
         p->transform()->Parent()->gameObject()->GetComponent<Canvas>()->SetEnabled(false);
       },
       "its canvas \"Canvas\" is switched off"},
      {"growing in",
       [](GameObject*, GameObject* b, Image*) {
         // A hundredth of full size is not zero, so a button still growing counts as visible.
         b->transform()->SetLocalScale({0.01f, 0.01f});
       },
       ""},
      {"faded out",
       [](GameObject*, GameObject*, Image* f) {
         f->color.a = 0;
         // Alpha 0 alone does not hide the button, as the next case shows: it must also stop
         // taking hits.
         f->raycastTarget = false;
       },
       "it is fully transparent"},
      {"an invisible hit area", [](GameObject*, GameObject*, Image* f) { f->color.a = 0; }, ""},
      {"a clear face under a drawn caption",
       [](GameObject*, GameObject* b, Image* f) {
         f->color.a = 0;
         f->raycastTarget = false;
         // The button itself neither draws nor takes hits here; its child's text alone makes it
         // visible.
         GameObject::Create(UiDef("caption", b->transform()))->AddComponent<Text>()->text = "GO";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeWidget("panel", canvas, {0, 0}, {600, 600});
    Image* face = MakeImage("button", panel, {0, 0}, {200, 100}, Color{1, 0, 0, 1});
    c.setUp(panel, face->gameObject(), face);
    EXPECT_EQ(WhyNotVisible(face->gameObject()), c.why);
    EXPECT_EQ(FrontMostVisible("button") == face->gameObject(), c.why.empty());
    // The cases share the name "button" and the search goes by name, so the old canvas must be
    // gone before the next one is built.
    Destroy(canvas);
    Frames();
  }
}

TEST_F(WidgetVisibilityTest, FrontMostGoesByCanvasOrderThenDrawOrderAcrossNames) {
  // The canvas with the higher order is made first, so going by creation order alone would pick
  // the wrong widget.
  GameObject* top = MakeCanvas(5);
  GameObject* back = MakeCanvas(0);
  GameObject* a = MakeImage("closeA", top, {0, 0}, {100, 100}, Color{1, 1, 1, 1})->gameObject();
  GameObject* b = MakeImage("closeB", back, {0, 0}, {100, 100}, Color{1, 1, 1, 1})->gameObject();
  GameObject* c = MakeImage("closeC", back, {0, 0}, {100, 100}, Color{1, 1, 1, 1})->gameObject();
  EXPECT_EQ(FrontMostVisible(Names{"closeB", "closeC"}), c);  // drawn later on the same canvas
  EXPECT_EQ(FrontMostVisible(Names{"closeC", "closeA", "closeB"}), a);
  // Scaled to zero, a drops out although its canvas is still the upper one, which leaves c; once c
  // is inactive too, b is next.
  a->transform()->SetLocalScale({0, 0});
  EXPECT_EQ(FrontMostVisible(Names{"closeA", "closeB", "closeC"}), c);
  c->SetActive(false);
  EXPECT_EQ(FrontMostVisible(Names{"closeA", "closeB", "closeC"}), b);
  EXPECT_EQ(FrontMostVisible(Names{"nothing"}), nullptr);
  // Unlike the visible search, FindAllNamed() still finds closeC, which is inactive by now.
  EXPECT_EQ(FindAllNamed("closeC").size(), 1u);
}

}  // namespace
