// A headless engine on a fresh data folder for the drawing, widget and capture tests, with helpers
// to build a canvas and widgets, run frames, queue pointer input and read the frame's pixels.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool Near(Rgba o, int tolerance = 8) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
           std::abs(b - o.b) <= tolerance && std::abs(a - o.a) <= tolerance;
  }
};
inline std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The colour at (x, y) of an RGBA32 surface, top-left origin.
inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  const Uint8* p = row + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

class HeadlessFixture : public ::testing::Test {
 protected:
  static constexpr Rgba kRed{255, 0, 0, 255};
  static constexpr Rgba kGreen{0, 255, 0, 255};
  static constexpr Rgba kBlue{0, 0, 255, 255};

  virtual int ScreenWidth() const { return 540; }
  virtual int ScreenHeight() const { return 960; }

  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("fruitspin_ui_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    EngineConfig config;
    config.headless = true;
    config.width = ScreenWidth();
    config.height = ScreenHeight();
    config.dataDir = dataDir_.string();
    config.audio = false;
    config.letterbox = Letterboxed();
    Log::SetQuiet(true);  // the errors these tests provoke on purpose stay out of the output
    ASSERT_TRUE(Engine::Get().Init(config));
    // These tests look at the pixels and the draw counts of every frame; the lazy headless
    // drawing has its own tests (DrawOnDemand).
    Engine::Get().renderer()->alwaysDraw = DrawEveryFrame();
  }
  virtual bool DrawEveryFrame() const { return true; }
  // Off: the screen is the whole surface, for tests of screens that are not 9:16.
  virtual bool Letterboxed() const { return true; }
  void TearDown() override {
    DropSnapshot();
    Engine::Get().Shutdown();
    Log::SetQuiet(false);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  static GameObject::Def UiDef(const std::string& name, Transform* parent) {
    GameObject::Def def;
    def.name = name;
    def.parent = parent;
    def.ui = true;
    return def;
  }
  // A canvas root sized to the screen (1080 x 1920 reference units at 9:16).
  GameObject* MakeCanvas(int sortingOrder = 0, float match = 0.0f) {
    GameObject* o = GameObject::Create(UiDef("Canvas", nullptr));
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    o->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
    return o;
  }
  // A widget centred at `centre` (canvas units from the parent's centre) of `size`.
  GameObject* MakeWidget(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size) {
    GameObject* o = GameObject::Create(UiDef(name, parent->transform()));
    auto* rect = RectOf(o);
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return o;
  }
  Image* MakeImage(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size, Color color) {
    Image* image = MakeWidget(name, parent, centre, size)->AddComponent<Image>();
    image->color = color;
    return image;
  }

  void Frames(int n = 1) {
    DropSnapshot();
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }
  // Screen pixels (lower-left origin) of a canvas point on the 540 x 960 screen.
  static Vec2 ScreenOf(Vec2 canvas) { return Camera::CanvasToScreen(canvas); }
  // A press and a release at canvas points, one frame each.
  void Tap(Vec2 canvasDown, Vec2 canvasUp) {
    Input::QueueMouse(0, true, ScreenOf(canvasDown));
    Frames();
    Input::QueueMouseMove(ScreenOf(canvasUp));
    Input::QueueMouse(0, false, ScreenOf(canvasUp));
    Frames();
  }
  void Tap(Vec2 canvas) { Tap(canvas, canvas); }

  // The last frame's colour at a canvas point.
  Rgba CanvasPixel(Vec2 canvas) {
    const Vec2 s = ScreenOf(canvas);
    return ScreenPixel(static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y));
  }
  // The last frame's colour at screen pixel (x, y), top-left origin (read back once per frame).
  Rgba ScreenPixel(int x, int y) {
    if (!snapshot_) snapshot_ = Engine::Get().backend()->ReadPixels();
    EXPECT_NE(snapshot_, nullptr);
    if (!snapshot_ || x < 0 || y < 0 || x >= snapshot_->w || y >= snapshot_->h) return {};
    return PixelAt(snapshot_, x, y);
  }
  void DropSnapshot() {
    if (snapshot_) SDL_FreeSurface(snapshot_);
    snapshot_ = nullptr;
  }

  SDL_Surface* snapshot_ = nullptr;
  std::filesystem::path dataDir_;
};
