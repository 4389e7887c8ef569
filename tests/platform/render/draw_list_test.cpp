// Recorded frames: a frame that draws what is already shown touches no pixel, any change is drawn,
// the scene under a popup's veil is kept as one picture that matches drawing it in full, and art
// with no transparent pixel replaces what lies under it only when drawn at full alpha.
#include "platform/render/draw_list.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "tests/platform/backend/headless_fixture.h"
#include "tests/platform/render/art_samples.h"

namespace {

class DrawListTest : public HeadlessFixture {
 protected:
  Renderer* renderer() const { return Engine::Get().renderer(); }

  // A backdrop, a world sprite and a card in front.
  void BuildScene() {
    GameObject* back = MakeCanvas(-10);
    backdrop_ = MakeImage("backdrop", back, {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
    GameObject* world = GameObject::Create("world");
    auto* sr = world->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::White();
    sr->size = {1, 1};
    sr->color = {0, 1, 0, 1};
    world_ = world;
    front_ = MakeCanvas(1);
    card_ = MakeImage("card", front_, {0, 600}, {300, 200}, Color{1, 0, 0, 1});
  }
  // A popup: a full-screen veil and a panel on it.
  void OpenPopup() {
    GameObject* popup = MakeCanvas(5);
    GameObject* veil = MakeWidget("veil", popup, {0, 0}, {0, 0});
    RectOf(veil)->anchorMin = {0, 0};
    RectOf(veil)->anchorMax = {1, 1};
    veil->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
    panel_ = MakeImage("panel", popup, {0, -300}, {400, 300}, Color{1, 1, 1, 1});
  }
  // The current frame drawn from nothing: what is shown is forgotten first.
  SDL_Surface* FrameDrawnInFull() {
    renderer()->Invalidate();
    Frames();
    EXPECT_FALSE(renderer()->unchanged);
    EXPECT_EQ(renderer()->keptDraws, 0);
    return Engine::Get().backend()->ReadPixels();
  }

  Image* backdrop_ = nullptr;
  Image* card_ = nullptr;
  Image* panel_ = nullptr;
  GameObject* world_ = nullptr;
  GameObject* front_ = nullptr;
};

TEST_F(DrawListTest, AStillFrameTouchesNoPixelAndAnyChangeIsDrawn) {
  BuildScene();
  Frames();
  EXPECT_FALSE(renderer()->unchanged);
  EXPECT_TRUE(renderer()->TakeUnpresented());
  Frames();
  EXPECT_TRUE(renderer()->unchanged);
  EXPECT_FALSE(renderer()->TakeUnpresented()) << "nothing new to present";
  EXPECT_GT(renderer()->drawCalls, 0) << "the frame's draws are still counted";

  struct Change {
    const char* what;
    std::function<void()> apply;
    Vec2 at;  // a canvas point whose colour the change sets
    Rgba expected;
  };
  const Change changes[] = {
      {"colour",
       [&] {
         card_->color = Color{0, 1, 0, 1};
       },
       {0, 600},
       kGreen},
      {"position",
       [&] {
         RectOf(card_->gameObject())->anchoredPosition = {0, -600};
       },
       {0, -600},
       kGreen},
      {"hidden", [&] { card_->gameObject()->SetActive(false); }, {0, -600}, kBlue},
      {"world sprite moved",
       [&] {
         world_->transform()->SetPosition({1.5f, 0});
       },
       {0, 0},
       kBlue},
      {"screen shaken", [&] { renderer()->Invalidate(); }, {0, 600}, kBlue},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    Frames();
    EXPECT_FALSE(renderer()->unchanged);
    EXPECT_TRUE(renderer()->TakeUnpresented());
    EXPECT_TRUE(CanvasPixel(c.at).Near(c.expected)) << CanvasPixel(c.at);
    SDL_Surface* reference = FrameDrawnInFull();
    Frames();
    SDL_Surface* again = Engine::Get().backend()->ReadPixels();
    EXPECT_TRUE(renderer()->unchanged);
    EXPECT_TRUE(SamePixels(again, reference));
    SDL_FreeSurface(again);
    SDL_FreeSurface(reference);
  }
}

TEST_F(DrawListTest, AScreenshotAfterAStillPeriodShowsTheScene) {
  BuildScene();
  Frames(30);
  ASSERT_TRUE(renderer()->unchanged);
  const std::string path = (dataDir_ / "still.png").string();
  ScreenCapture::CaptureScreenshot(path);
  Frames();
  SDL_Surface* saved = IMG_Load(path.c_str());
  ASSERT_NE(saved, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(saved);
  SDL_Surface* reference = FrameDrawnInFull();
  EXPECT_TRUE(SamePixels(rgba, reference));
  EXPECT_TRUE(PixelAt(rgba, 270, 480).Near(kGreen)) << "the world sprite is in the picture";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(reference);
}

// A window whose back buffer keeps its picture repaints a popup's changes in parts from the
// backdrop up: a window-sized picture of the scene under the veil would only hold memory.
TEST_F(DrawListTest, ATargetThatKeepsItsPictureKeepsNoPictureUnderAPopup) {
  renderer()->partialRedraw = true;
  renderer()->targetKeepsPicture = true;
  BuildScene();
  OpenPopup();
  Frames();
  // The panel grows over most of the screen, as a popup coming in does: too much changes for
  // parts, so the later frames are drawn whole.
  int whole = 0;
  for (int i = 1; i <= 3; ++i) {
    RectOf(panel_->gameObject())->sizeDelta = {400.0f + 200.0f * static_cast<float>(i), 1800};
    Frames();
    if (renderer()->redrawnRects == 0) ++whole;
    EXPECT_EQ(renderer()->keptDraws, 0) << "frame " << i;
  }
  EXPECT_GE(whole, 2);
  SDL_Surface* shown = Engine::Get().backend()->ReadPixels();
  renderer()->partialRedraw = false;
  SDL_Surface* full = FrameDrawnInFull();
  EXPECT_TRUE(SamePixels(shown, full));
  SDL_FreeSurface(shown);
  SDL_FreeSurface(full);
}

TEST_F(DrawListTest, TheSceneUnderAPopupIsKeptAsOnePictureThatMatchesDrawingItInFull) {
  BuildScene();
  OpenPopup();
  Frames();
  EXPECT_EQ(renderer()->keptDraws, 0) << "kept only once it has held still for a frame";
  // The panel moves every frame, the scene under the veil does not.
  for (int i = 1; i <= 3; ++i) {
    RectOf(panel_->gameObject())->anchoredPosition = {0, -300.0f + 40.0f * static_cast<float>(i)};
    Frames();
    EXPECT_FALSE(renderer()->unchanged);
    EXPECT_GT(renderer()->keptDraws, 2) << "frame " << i;
  }
  SDL_Surface* kept = Engine::Get().backend()->ReadPixels();
  SDL_Surface* full = FrameDrawnInFull();
  EXPECT_TRUE(SamePixels(kept, full));
  SDL_FreeSurface(kept);
  SDL_FreeSurface(full);

  // A change under the veil is drawn at once, without the old picture.
  for (float y : {-100.0f, -140.0f}) {
    RectOf(panel_->gameObject())->anchoredPosition = {0, y};
    Frames();
  }
  ASSERT_GT(renderer()->keptDraws, 0);
  card_->color = Color{0, 1, 0, 1};
  Frames();
  EXPECT_EQ(renderer()->keptDraws, 0);
  const Rgba veiledGreen = CanvasPixel({0, 600});
  EXPECT_TRUE(veiledGreen.Near({0, 128, 0, 255}, 10)) << veiledGreen;
  RectOf(panel_->gameObject())->anchoredPosition = {0, -500};
  Frames();
  EXPECT_GT(renderer()->keptDraws, 0) << "kept again once still";
  EXPECT_TRUE(CanvasPixel({0, 600}).Near(veiledGreen, 0));

  // With the popup closed the picture is dropped and the scene is drawn as before.
  panel_->transform()->Parent()->gameObject()->SetActive(false);
  Frames();
  EXPECT_EQ(renderer()->keptDraws, 0);
  EXPECT_TRUE(CanvasPixel({0, 600}).Near(kGreen)) << CanvasPixel({0, 600});
}

TEST_F(DrawListTest, OpaqueArtReplacesWhatIsUnderItOnlyAtFullAlpha) {
  SDL_Surface* solid = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(solid, nullptr, SDL_MapRGBA(solid->format, 255, 0, 0, 255));
  SDL_Surface* holed = SDL_DuplicateSurface(solid);
  const SDL_Rect hole{0, 0, 1, 1};
  SDL_FillRect(holed, &hole, SDL_MapRGBA(holed->format, 255, 0, 0, 254));
  Sprite opaque = SpriteLibrary::FromSurface("solid", solid);
  Sprite translucent = SpriteLibrary::FromSurface("holed", holed);
  EXPECT_TRUE(opaque->opaque);
  EXPECT_FALSE(translucent->opaque) << "one pixel short of full alpha is enough";

  GameObject* canvas = MakeCanvas();
  MakeImage("under", canvas, {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
  Image* over = MakeImage("over", canvas, {0, 0}, {400, 400}, Color{1, 1, 1, 1});
  over->sprite = opaque;
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 0}).Near(kRed)) << CanvasPixel({0, 0});
  over->color = Color{1, 1, 1, 0.5f};
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 0}).Near({128, 0, 128, 255}, 10)) << CanvasPixel({0, 0});
}

TEST(DrawList, TheVeilIsTheLastFullScreenTranslucentPlainColour) {
  DrawList list;
  const Sprite white = SpriteLibrary::White();
  const Sprite art = SpriteLibrary::Placeholder();
  const Rect screen{0, 0, 540, 960};
  list.Add(art, {.dest = screen, .color = {1, 1, 1, 1}});                       // opaque art, not a veil
  list.Add(white, {.dest = screen, .color = {0, 0, 0, 0.5f}});                  // a veil
  list.Add(art, {.dest = {10, 10, 100, 100}, .color = {1, 1, 1, 1}});           // a panel
  list.Add(nullptr, {.dest = {-5, -5, 600, 1000}, .color = {0, 0, 0, 0.3f}});   // a second veil
  list.Add(white, {.dest = {0, 0, 540, 900}, .color = {0, 0, 0, 0.5f}});        // short of the screen
  list.Add(white, {.dest = screen, .rotation = 10, .color = {0, 0, 0, 0.5f}});  // turned
  EXPECT_EQ(list.VeilEnd(540, 960), 4u);
  EXPECT_EQ(list.VeilEnd(1080, 1920), 0u) << "none covers a larger screen";

  const uint64_t all = list.Digest(list.size(), 540, 960);
  EXPECT_NE(all, list.Digest(list.size(), 960, 540)) << "the screen size counts";
  EXPECT_NE(all, list.Digest(list.size() - 1, 540, 960));
  DrawList other;
  for (size_t i = 0; i < list.size(); ++i) other.Add(list[i].sprite, list[i].draw);
  EXPECT_EQ(other.Digest(other.size(), 540, 960), all);
  DrawList moved;
  for (size_t i = 0; i < list.size(); ++i) {
    SpriteDraw d = list[i].draw;
    if (i == 2) d.fillAmount = 0.5f;
    moved.Add(list[i].sprite, d);
  }
  EXPECT_NE(moved.Digest(moved.size(), 540, 960), all);
}

}  // namespace
