// UI motion, scene loading and screen fit: the pulse and hop timings, the loading bar, the
// screen-fit table and the object kept across loads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/game_controller.h"
#include "scenes/game_scene_parts.h"
#include "screens/dont_destroy_on_load_native.h"
#include "screens/scene_loader.h"
#include "screens/screen_resolution.h"
#include "screens/ui_animation.h"
#include "tests/screens/screens_fixture.h"

// Checks what moves or changes with time on the interface, and how scenes and screen sizes are
// handled. The animation tests hang a UIAnimation on the game canvas, advance simulated time and
// sample scale or position close to the moments where a swing turns. The loading tests step from
// the Loading scene into Game, recording the bar's fill or the sprites in use. Screen fit is
// checked first as a bare table lookup and then on the live canvas and weapon. The fill and table
// tests need no scene, so they do without the fixture.
class MotionTest : public ScreensFixture {
 protected:
  // A widget on the game canvas carrying a UIAnimation.
  UIAnimation* MakeAnimated(bool scaleSize) {
    GameObject* canvas = Object("Canvas");
    GameObject* o = GameObject::Create(GameObject::Def{.name = "animated",
                                                       .tag = "",
                                                       .parent = canvas ? canvas->transform() : nullptr,
                                                       .active = true,
                                                       .ui = true});
    auto* anim = o->AddComponent<UIAnimation>();
    // Set after AddComponent, so the component must read it in a later step such as Start and
    // cannot depend on it in Awake.
    anim->scaleSize = scaleSize;
    return anim;
  }
};

TEST_F(MotionTest, PulseWaitsItsDelayThenSwingsToItsPeakAndBack) {
  UIAnimation* anim = MakeAnimated(true);
  Transform* t = anim->transform();
  RunSeconds(0.9f);  // Start asks for a one-second delay
  EXPECT_FLOAT_EQ(t->LocalScale().x, 1.0f);
  RunSeconds(0.4f);  // 1.3 s: the first swing (0.25 s) is over
  // The two axes peak at different sizes, 1.1 across and 1.15 up. The first swing ends at 1.25 s
  // and this sample comes 0.05 s later, hence the wide tolerance.
  EXPECT_NEAR(t->LocalScale().x, 1.1f, 0.03f);
  EXPECT_NEAR(t->LocalScale().y, 1.15f, 0.03f);
  RunSeconds(0.22f);  // about 1.5 s: back near the start
  EXPECT_LT(t->LocalScale().y, 1.06f);
  // One full swing has passed and the tween is still alive: it goes on until KillScaleSize stops
  // it.
  EXPECT_TRUE(anim->tweenScaleSize.IsActive());
  anim->KillScaleSize();
  EXPECT_FALSE(anim->tweenScaleSize.IsActive());
}

TEST_F(MotionTest, HopGrowsForATenthShrinksBackAndRepeatsAfterAPause) {
  UIAnimation* anim = MakeAnimated(false);
  Transform* t = anim->transform();
  // With scaleSize off the pulse stays out of the way; otherwise it would be near its peak at 1.25
  // s and spoil the resting-size check below.
  anim->StartBounceRate();
  RunSeconds(0.1f);
  EXPECT_NEAR(t->LocalScale().x, 1.1f, 0.02f);
  RunSeconds(0.25f);  // grown by 0.1 s, shrinking from 0.2 s to 0.3 s
  EXPECT_NEAR(t->LocalScale().x, 1.0f, 0.02f);
  RunSeconds(0.9f);  // 1.25 s: still in the 1.2 s pause that began at 0.1 s
  EXPECT_NEAR(t->LocalScale().x, 1.0f, 0.02f);
  // The 1.2 s pause that began at 0.1 s ends at 1.3 s, so this sample falls about 0.07 s into the
  // next 0.1 s of growth.
  RunSeconds(0.12f);  // about 1.37 s: the next hop
  EXPECT_GT(t->LocalScale().x, 1.03f);

  // Hiding the element ends the hop for good.
  RunSeconds(0.3f);
  anim->gameObject()->SetActive(false);
  anim->gameObject()->SetActive(true);
  RunSeconds(2.0f);
  EXPECT_NEAR(t->LocalScale().x, 1.0f, 0.02f);
}

TEST_F(MotionTest, StartBounceMovesTheRectIntoPlaceFirst) {
  UIAnimation* anim = MakeAnimated(false);
  GameObject* target = GameObject::Create(
      GameObject::Def{.name = "target", .tag = "", .parent = anim->transform(), .active = true, .ui = true});
  auto* rect = RectOf(target);
  rect->anchoredPosition = {12, 300};
  // originalPos is the rect that StartBounce moves, here a child and not the animated element. No
  // frame runs before the checks, so the move must happen inside the call: y goes from 300 to
  // -55.56 and x keeps its 12.
  anim->originalPos = rect;
  anim->StartBounce();
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -55.56f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 12.0f);
}

TEST_F(MotionTest, FlyFloatsUpAHundredUnitsAndRemovesTheElement) {
  UIAnimation* anim = MakeAnimated(false);
  GameObject* o = anim->gameObject();
  // The raw pointer dangles once the element is destroyed. The Ref turns false instead, so it is
  // the one to ask after the flight.
  Ref<GameObject> ref(o);
  const float startY = o->transform()->Position().y;
  anim->Fly();
  RunSeconds(1.9f);
  ASSERT_TRUE(ref);
  // A steady climb of 100 units in two seconds would be at 95 by now; the lower bound of 80 leaves
  // room for easing.
  EXPECT_GT(o->transform()->Position().y, startY + 80.0f);
  RunSeconds(0.2f);
  EXPECT_FALSE(ref) << "the element is destroyed after two seconds";
}

TEST(SceneLoaderFill, ProgressUpToPointNineFillsTheWholeBar) {
  // Fill is progress divided by 0.9 and held within 0 to 1: 0.45 gives 0.5, while 1.0 stays at 1
  // and -1 at 0.
  const std::vector<std::pair<float, float>> cases = {
      {0.0f, 0.0f}, {0.45f, 0.5f}, {0.9f, 1.0f}, {1.0f, 1.0f}, {-1.0f, 0.0f}};
  for (auto [progress, fill] : cases) EXPECT_FLOAT_EQ(SceneLoader::FillFor(progress), fill) << progress;
}

TEST_F(MotionTest, LoadingSceneFillsItsBarAsTheGameSceneIsPrepared) {
  SceneManager::LoadScene("Loading");
  RunFrames(2);
  ASSERT_EQ(SceneManager::ActiveScene()->name(), "Loading");
  std::vector<float> fills;
  // The cap of 600 frames lets a stuck load fail at the scene name check below instead of looping
  // for ever.
  for (int frame = 0; frame < 600 && SceneManager::ActiveScene()->name() == "Loading"; ++frame) {
    // Sampled before the frame runs, while the loop condition still guarantees that Loading is the
    // active scene.
    if (GameObject* bar = Object("progressImg")) fills.push_back(bar->GetComponent<Image>()->fillAmount);
    RunFrames(1);
  }
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "Game");
  // Has to be fatal, since front() and back() below need a non-empty list.
  ASSERT_GE(fills.size(), 3u);
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "the bar never goes back";
  EXPECT_GT(fills.back(), 0.5f);
  EXPECT_LT(fills.front(), 0.5f);
}

TEST_F(MotionTest, TheGameSceneKeepsTheArtTheLoadingSceneDrew) {
  // A first start: nothing drawn yet when the scenes are registered and the loading scene opens.
  SpriteLibrary::Clear();
  RegisterGameScenes();
  SceneManager::LoadScene("Loading");
  RunFrames(2);
  ASSERT_EQ(SceneManager::ActiveScene()->name(), "Loading");
  // Both sprites are taken now because the loading scene's widgets are gone once Game is active.
  const Sprite backdrop = Object("loadingBackground")->GetComponent<Image>()->sprite;
  const Sprite title = Object("loadingSplash")->GetComponent<Image>()->sprite;
  ASSERT_TRUE(backdrop && title);
  ASSERT_TRUE(RunUntil([] { return SceneManager::ActiveScene()->name() == "Game"; }, 10.0f));
  // The full-screen backdrop drawn (and, in a window, uploaded) a second time would cost a
  // screen of pixels twice over while the game scene's first screen comes up.
  EXPECT_EQ(Object("background")->GetComponent<Image>()->sprite.get(), backdrop.get());
  // Compares the pointers and not the pixels, so a second drawing that looked just the same would
  // still fail.
  EXPECT_EQ(Object("titleSplash")->GetComponent<Image>()->sprite.get(), title.get());
}

TEST_F(MotionTest, LoaderWithAnIndexOutsideTheBuildListLogsAndLoadsNothing) {
  GameObject* o = GameObject::Create("badLoader");
  o->AddComponent<SceneLoader>()->scene = 7;
  RunFrames(30);
  EXPECT_TRUE(Logged("scene index 7 is not in the build list"));
  // The name alone could not tell a fresh load of Game from no load at all; badLoader surviving in
  // the next check does.
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "Game");
  EXPECT_NE(Object("badLoader"), nullptr) << "the game scene was not replaced";
}

TEST(ScreenFitTable, KnownAspectsAreMatchedExactly) {
  struct Case {
    int w, h;
    std::optional<ScreenResolution::Fit> fit;
  };
  // 1080 x 1921 differs from 1080 x 1920 by only about 0.0003 in aspect and must already miss. An
  // aspect that is not in the table yields nullopt, not the nearest entry.
  const std::vector<Case> cases = {
      {1080, 1920, ScreenResolution::Fit{0.0f, 0.61f}},
      {1080, 2160, ScreenResolution::Fit{0.0f, 0.627f}},
      {1080, 2340, ScreenResolution::Fit{0.25f, 0.62f}},
      {1080, 1620, ScreenResolution::Fit{1.0f, 0.25f}},
      {1620, 1080, ScreenResolution::Fit{1.0f, 0.25f}},
      {1080, 2400, std::nullopt},
      {1080, 1921, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const auto fit = ScreenResolution::FitFor(static_cast<float>(c.w) / static_cast<float>(c.h));
    // Fatal, so that the expected fit is dereferenced below only when it holds a value.
    ASSERT_EQ(fit.has_value(), c.fit.has_value());
    if (fit) {
      EXPECT_FLOAT_EQ(fit->match, c.fit->match);
      EXPECT_FLOAT_EQ(fit->weponHeight, c.fit->weponHeight);
    }
  }
}

TEST_F(MotionTest, ScreenFitSetsTheCanvasMatchAndPlacesTheWeaponAboveTheHand) {
  GameObject* canvas = Object("Canvas");
  ASSERT_NE(canvas, nullptr);
  auto* fit = canvas->GetComponent<ScreenResolution>();
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  ASSERT_NE(fit, nullptr);
  ASSERT_NE(scaler, nullptr);
  ASSERT_NE(game()->weponPosition, nullptr);
  ASSERT_NE(game()->hand, nullptr);
  // The screen size is global state, so it is saved here and put back at the end for the tests
  // that follow.
  const int savedW = Screen::width, savedH = Screen::height;
  struct Case {
    int w, h;
    float match, height;  // height < 0: left as it was
  };
  const std::vector<Case> cases = {
      {1080, 2340, 0.25f, 0.62f}, {1080, 2160, 0.0f, 0.627f}, {1080, 2400, 0.37f, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    // 0.37 and -1.234 are values that no table entry produces. Setting them again for each case
    // shows what ScaleScreen really wrote, and that 1080 x 2400 leaves both alone.
    scaler->matchWidthOrHeight = 0.37f;
    game()->weponPosition->SetPosition({game()->weponPosition->Position().x, -1.234f});
    Screen::width = c.w;
    Screen::height = c.h;
    fit->ScaleScreen();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
    const float y = game()->weponPosition->Position().y;
    if (c.height < 0) {
      EXPECT_FLOAT_EQ(y, -1.234f);
    } else {
      // The table's height is an offset from the hand, not a world position: for 1080 x 2340 the
      // weapon belongs 0.62 above it.
      EXPECT_NEAR(y, game()->hand->transform()->Position().y + c.height, 1e-4f);
    }
  }
  Screen::width = savedW;
  Screen::height = savedH;
}

TEST_F(MotionTest, OnlyTheFirstFlaggedObjectIsKeptAcrossLoads) {
  // Copies of inactive templates, so the flag is set before Awake runs, as in a built scene.
  GameObject* templates = Object("Templates");
  ASSERT_NE(templates, nullptr);
  auto make = [templates](const char* name, bool keep) {
    GameObject* t = GameObject::Create(name, templates->transform());
    t->AddComponent<DontDestroyOnLoadNative>()->isDondestroy = keep;
    GameObject* copy = Instantiate(t);
    // Named by hand so that the lookups after the reload do not depend on what Instantiate calls a
    // copy.
    copy->name = name;
    Destroy(t);
    return copy;
  };
  GameObject* plain = make("plainNative", false);
  GameObject* first = make("firstNative", true);
  // This copy destroys itself, so it is held through a Ref; a raw pointer could not be tested
  // afterwards.
  Ref<GameObject> second(make("secondNative", true));
  RunFrames(1);
  EXPECT_FALSE(plain->dontDestroyOnLoad);
  EXPECT_TRUE(first->dontDestroyOnLoad);
  // plainNative was made earlier but is not flagged, so it must not have taken the shared instance
  // slot.
  EXPECT_EQ(DontDestroyOnLoadNative::instance, first->GetComponent<DontDestroyOnLoadNative>());
  EXPECT_FALSE(second) << "a later copy removes itself";

  // Loading the scene anew shows the flag at work: the kept object is still found and the plain
  // one is gone.
  SceneManager::LoadScene("Game");
  RunFrames(2);
  EXPECT_NE(Object("firstNative"), nullptr);
  EXPECT_EQ(Object("plainNative"), nullptr);
}
