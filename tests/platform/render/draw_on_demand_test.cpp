// Headless frames are drawn only when their pixels are read: skipped frames still run the OnGUI
// calls and the raycast, and a captured or read-back frame looks exactly like one drawn every time.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/text.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

class CountingLabel : public ComponentOf<CountingLabel> {
 public:
  int* calls = nullptr;
  void OnGUI() override {
    ++*calls;
    Gui::Label({0, 0, 540, 40}, "LABEL", 30, Color{1, 1, 0, 1});
  }
};

// Asks for a capture from an end-of-frame routine, after step 7 has run.
class LateCapture : public ComponentOf<LateCapture> {
 public:
  Sprite* out = nullptr;
  void Start() override { StartCoroutine(Capture()); }
  Routine Capture() {
    co_await WaitForEndOfFrame{};
    ScreenCapture::CaptureToSprite([this](Sprite s) { *out = std::move(s); });
  }
};

class DrawOnDemand : public HeadlessFixture {
 protected:
  bool DrawEveryFrame() const override { return false; }
  Renderer* renderer() const { return Engine::Get().renderer(); }

  // A world sprite, a canvas with an image, a rotated image and a caption, and an OnGUI label.
  void BuildScene() {
    GameObject* world = GameObject::Create("world");
    auto* sr = world->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::White();
    sr->size = {2, 2};
    sr->color = {0, 1, 0, 1};
    GameObject* canvas = MakeCanvas(1);
    MakeImage("corner", canvas, {-300, 700}, {200, 200}, Color{1, 0, 0, 1});
    Image* turned = MakeImage("turned", canvas, {300, -600}, {300, 120}, Color{0, 0, 1, 0.7f});
    turned->transform()->SetLocalRotation(30);
    caption_ = MakeWidget("caption", canvas, {0, 300}, {800, 120})->AddComponent<Text>();
    caption_->text = "Score 12";
    GameObject::Create("fps")->AddComponent<CountingLabel>()->calls = &guiCalls_;
  }

  // Every pixel of two RGBA32 frames of the same size is the same.
  static bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                      static_cast<Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
        return false;
    return true;
  }

  // The current frame drawn the old way: every frame drawn, read back after it.
  SDL_Surface* AlwaysDrawnFrame() {
    renderer()->alwaysDraw = true;
    Frames();
    SDL_Surface* frame = Engine::Get().backend()->ReadPixels();
    renderer()->alwaysDraw = false;
    return frame;
  }

  Text* caption_ = nullptr;
  int guiCalls_ = 0;
};

TEST_F(DrawOnDemand, FramesNobodyReadsDrawNothingButStillRunOnGui) {
  BuildScene();
  Frames(3);
  EXPECT_FALSE(renderer()->FrameDrawn());
  EXPECT_EQ(renderer()->drawCalls, 0);
  EXPECT_EQ(renderer()->textRenders, 0) << "no caption is rasterised for a frame nobody sees";
  EXPECT_EQ(guiCalls_, 3) << "OnGUI runs once per frame all the same";

  renderer()->alwaysDraw = true;
  Frames();
  EXPECT_TRUE(renderer()->FrameDrawn());
  EXPECT_GT(renderer()->drawCalls, 3);
  EXPECT_EQ(renderer()->textRenders, 2) << "the caption and the label, once each";
  EXPECT_EQ(guiCalls_, 4);
}

TEST_F(DrawOnDemand, CapturedFramesMatchFramesDrawnEveryTime) {
  BuildScene();
  Frames(2);
  struct Case {
    const char* name;
    bool fromEndOfFrame;
  };
  for (const Case& c : {Case{"asked before the frame", false}, Case{"asked at the frame's end", true}}) {
    SCOPED_TRACE(c.name);
    Sprite captured;
    if (c.fromEndOfFrame)
      GameObject::Create("late")->AddComponent<LateCapture>()->out = &captured;
    else
      ScreenCapture::CaptureToSprite([&](Sprite s) { captured = std::move(s); });
    Frames(c.fromEndOfFrame ? 2 : 1);  // the routine starts its wait in the first frame's Update
    ASSERT_TRUE(captured);
    ASSERT_FALSE(captured->placeholder);
    SDL_Surface* reference = AlwaysDrawnFrame();
    EXPECT_TRUE(SamePixels(captured->surface, reference));
    EXPECT_TRUE(PixelAt(reference, 270, 480).Near(kGreen)) << "the world sprite is in the picture";
    SDL_FreeSurface(reference);
    Frames();
    EXPECT_FALSE(renderer()->FrameDrawn()) << "the frame after the capture is skipped again";
  }
}

TEST_F(DrawOnDemand, ReadingPixelsDrawsASkippedFrameFirst) {
  BuildScene();
  Frames();
  ASSERT_FALSE(renderer()->FrameDrawn());
  EXPECT_TRUE(CanvasPixel({-300, 700}).Near(kRed)) << CanvasPixel({-300, 700});
  EXPECT_TRUE(renderer()->FrameDrawn());

  // A caption changed while nobody looked is rasterised once, when it is next read.
  caption_->text = "Score 13";
  Frames(5);
  EXPECT_EQ(renderer()->textRenders, 0);
  SDL_Surface* frame = Engine::Get().backend()->ReadPixels();
  EXPECT_EQ(renderer()->textRenders, 1) << "only the changed caption; the label's texture was kept";
  SDL_Surface* reference = AlwaysDrawnFrame();
  EXPECT_TRUE(SamePixels(frame, reference));
  SDL_FreeSurface(frame);
  SDL_FreeSurface(reference);
}

TEST_F(DrawOnDemand, TapsHitWidgetsThatWereNeverDrawn) {
  GameObject* canvas = MakeCanvas();
  GameObject* back = MakeWidget("back", canvas, {0, 0}, {400, 200});
  back->AddComponent<Image>();
  int backClicks = 0, frontClicks = 0;
  back->AddComponent<Button>()->onClick.AddListener([&] { ++backClicks; });
  // Moved and turned after creation, so a layout made only while drawing would miss it.
  GameObject* front = MakeWidget("front", canvas, {0, 0}, {100, 100});
  front->AddComponent<Image>();
  front->AddComponent<Button>()->onClick.AddListener([&] { ++frontClicks; });
  Frames();
  RectOf(front)->anchoredPosition = {300, -500};
  front->transform()->SetLocalRotation(45);
  Tap({300 + 60, -500});  // inside the turned square's corner along x, outside its upright box
  EXPECT_EQ(frontClicks, 1);
  Tap({0, 0});
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_FALSE(renderer()->FrameDrawn());
}

}  // namespace
