// The renderer on SDL's OpenGL renderer, in a window on an X server of the test's own (Xvfb):
// draws that sample their nearest texel where they land texel for texel leave the same pixels
// as linear filtering everywhere, whatever the order of exact and filtered draws of one texture;
// and OpenGL's fixed pipeline, which the game's window asks SDL for, draws what SDL's shaders do.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "tests/support/own_x_server.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The OpenGL driver keeps blocks it never frees and is unloaded when video stops, so the leak
// checker can no longer name it to let them be: what is allocated meanwhile goes unchecked.
void LeakChecks(bool on) {
#if defined(__SANITIZE_ADDRESS__)
  on ? __lsan_enable() : __lsan_disable();
#else
  (void)on;
#endif
}

using testing_support::OwnXServer;

// A sprite of `size` pixels whose every texel differs from its neighbours: any texel sampled in
// the wrong place, or blended with a neighbour, shows.
Sprite Pattern(const std::string& name, int size, int seed, int height = 0) {
  if (height <= 0) height = size;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < size; ++x) {
      Uint8* p = row + x * 4;
      p[0] = static_cast<Uint8>((x * 37 + y * 11 + seed * 53) & 0xff);
      p[1] = static_cast<Uint8>((x * 13 + y * 71 + seed * 29) & 0xff);
      p[2] = static_cast<Uint8>(((x ^ y) * 23 + seed * 97) & 0xff);
      p[3] = static_cast<Uint8>((x + y) % 3 == 0 ? 160 : 255);  // some blending too
    }
  }
  return SpriteLibrary::FromSurface(name, s);
}

// Sets an environment variable for one test and puts back what was there: a later test in the
// same process (the shuffled whole-binary run) must not open its windows on this X server.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class RendererOpenGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xserver_.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    display_.emplace("DISPLAY", xserver_.display());
    driver_.emplace("SDL_VIDEODRIVER", "x11");
    LeakChecks(false);
    leakChecksOff_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // linear, as the game's window asks
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");  // the fixed pipeline, as the game's window asks
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || std::string(info.name) != "opengl")
      GTEST_SKIP() << "no OpenGL renderer here";
  }
  void TearDown() override {
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (leakChecksOff_) LeakChecks(true);
    driver_.reset();
    display_.reset();
  }
  std::optional<ScopedEnv> display_, driver_;

  struct Draw {
    const Sprite* sprite;
    SpriteDraw draw;
  };
  // SDL's renderer made again, with or without its shaders (SDL reads the hint when it makes one).
  void Recreate(bool shaders) {
    SpriteLibrary::ForgetRenderer(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, shaders ? "1" : "0");
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
  }
  // Draws the list on a fresh renderer and reads the pixels back (RGBA, row by row); a draw with
  // no sprite fills its rectangle with its colour.
  std::vector<Uint8> Picture(const std::vector<Draw>& draws, bool nearestWhenExact) {
    std::vector<Uint8> pixels(static_cast<size_t>(kSize) * kSize * 4);
    Renderer renderer(sdl_);
    renderer.nearestWhenExact = nearestWhenExact;
    renderer.Clear(Color{0.1f, 0.2f, 0.3f, 1});
    for (const Draw& d : draws)
      d.sprite ? renderer.DrawSprite(*d.sprite, d.draw) : renderer.FillRect(d.draw.dest, d.draw.color);
    EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kSize * 4), 0);
    return pixels;
  }

  // Whether two pictures differ by at most one step of a channel anywhere (rounding).
  static ::testing::AssertionResult WithinOneStep(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    int worst = 0, where = -1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
      if (d > worst) worst = d, where = static_cast<int>(i / 4);
    }
    if (a.size() == b.size() && worst <= 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << where % kSize << "," << where / kSize << " differs by " << worst;
  }

  static constexpr int kSize = 256;
  OwnXServer xserver_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  bool leakChecksOff_ = false;
};

TEST_F(RendererOpenGlTest, NearestTexelsWhereDrawsLandExactlyLeaveThePixelsOfLinearFiltering) {
  const Sprite a = Pattern("a", 32, 1), b = Pattern("b", 32, 2);
  const Color white{1, 1, 1, 1};
  auto at = [&](const Sprite& s, float x, float y, float w, float rotation) {
    return Draw{&s, SpriteDraw{.dest = {x, y, w, w}, .rotation = rotation, .color = white}};
  };
  // One texture drawn filtered and exact in turn, and another in between: each change of its
  // filter falls between draws waiting in SDL's queue, and after a draw of the other texture.
  const std::vector<Draw> draws = {
      at(a, 8, 8, 32, 0),        // exact
      at(a, 60, 8, 48, 0),       // scaled
      at(b, 120, 8, 32, 0),      // exact, the other texture
      at(a, 170, 8, 32, 30),     // turned
      at(a, 8, 70, 32, 0),       // exact again
      at(b, 60, 70, 32, 0),      //
      at(a, 120.5f, 70, 32, 0),  // half a pixel off
      at(b, 170, 70, 40, 0),     // scaled
      at(a, 8, 130, 32, 0),      // exact
      at(a, 60, 130, 32, 0),     // exact
      at(b, 120, 130, 32, 15),   // turned
      at(b, 170, 130, 32, 0),    // exact
  };
  const std::vector<Uint8> linear = Picture(draws, false);
  const std::vector<Uint8> mixed = Picture(draws, true);
  EXPECT_TRUE(WithinOneStep(linear, mixed));
}

// Art marked to magnify by its nearest texel (the backdrop) is drawn in blocks of whole texels
// when upright, and filtered when turned, whatever the renderer drew it with before.
TEST_F(RendererOpenGlTest, ArtMarkedToMagnifyNearestIsDrawnInWholeTexelsUpright) {
  const Sprite art = Pattern("backdrop", 32, 5);
  art->magnifyNearest = true;
  const Color white{1, 1, 1, 1};
  const std::vector<Draw> draws = {
      Draw{&art, SpriteDraw{.dest = {0, 0, 64, 64}, .color = white}},
      Draw{&art, SpriteDraw{.dest = {100, 0, 64, 64}, .rotation = 20, .color = white}},
      Draw{&art, SpriteDraw{.dest = {0, 100, 64, 64}, .color = white}}};
  auto block = [](const std::vector<Uint8>& p, int x0, int y0) {
    for (int y = y0; y < y0 + 64; y += 2)
      for (int x = x0; x < x0 + 64; x += 2)
        for (int c = 0; c < 4; ++c) {
          const Uint8 corner = p[(static_cast<size_t>(y) * kSize + x) * 4 + c];
          for (int k = 1; k < 4; ++k)
            if (p[(static_cast<size_t>(y + k / 2) * kSize + x + k % 2) * 4 + c] != corner) return false;
        }
    return true;
  };
  const std::vector<Uint8> marked = Picture(draws, true);
  EXPECT_TRUE(block(marked, 0, 0)) << "the first draw is filtered";
  EXPECT_TRUE(block(marked, 0, 100)) << "the draw after a turned one is filtered";
  art->magnifyNearest = false;
  EXPECT_FALSE(block(Picture(draws, true), 0, 0)) << "the pattern shows no filtering when scaled";
}

// A sprite with a side of a power of two texels gets a texture one texel longer there, its edge
// repeated: drawn exact, scaled, turned, filled in part or mirrored, it leaves the pixels of the
// texture of its own size.
TEST_F(RendererOpenGlTest, TexturesPaddedOffPowersOfTwoDrawAsTheirOwnSize) {
  const Color white{1, 1, 1, 1};
  auto draws = [&](const Sprite& square, const Sprite& wide) {
    auto at = [&](const Sprite& s, float x, float y, float w, float h) {
      return Draw{&s, SpriteDraw{.dest = {x, y, w, h}, .color = white}};
    };
    std::vector<Draw> list = {at(square, 8, 8, 32, 32),         at(square, 50, 8, 74, 74),
                              at(wide, 130, 8, 32, 20),         at(wide, 170, 8, 77, 45),
                              at(square, 8, 100, 32.5f, 31.5f), at(wide, 60, 100, 64, 40)};
    list[1].draw.rotation = 25;
    list[3].draw.flipX = true;
    list[5].draw.fillAmount = 0.6f;
    list.push_back(at(square, 140, 100, 70, 70));
    list.back().draw.fillMethod = FillMethod::Radial360;
    list.back().draw.fillAmount = 0.7f;
    list.push_back(at(wide, 8, 180, 90, 60));
    list.back().draw.fillMethod = FillMethod::Vertical;
    list.back().draw.fillAmount = 0.5f;
    list.back().draw.flipY = true;
    return list;
  };
  auto picture = [&](bool pad) {
    SpriteLibrary::SetPadPowerOfTwo(pad);
    const Sprite square = Pattern("square", 32, 3), wide = Pattern("wide", 32, 4, 20);
    std::vector<Uint8> pixels = Picture(draws(square, wide), true);
    if (pad) {  // the textures were made the size that is not a power of two
      int w = 0, h = 0;
      SDL_QueryTexture(square->textures.begin()->second, nullptr, nullptr, &w, &h);
      EXPECT_EQ(w, 33);
      EXPECT_EQ(h, 33);
      SDL_QueryTexture(wide->textures.begin()->second, nullptr, nullptr, &w, &h);
      EXPECT_EQ(w, 33);
      EXPECT_EQ(h, 20);
    }
    return pixels;
  };
  const std::vector<Uint8> own = picture(false);
  const std::vector<Uint8> padded = picture(true);
  EXPECT_TRUE(WithinOneStep(own, padded));
}

// The engine in a real window: before the first scene draws anything there is nothing to show,
// and the window is left as the system made it; from then on every change is drawn and shown,
// down to a scene that empties.
TEST(WindowEngine, NoFrameIsShownBeforeTheFirstDrawAndEveryChangeAfterIt) {
  OwnXServer xserver;
  if (xserver.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
  const ScopedEnv display("DISPLAY", xserver.display());
  const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  LeakChecks(false);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fruitspin_window_" + std::to_string(::getpid()));
  Log::SetQuiet(true);
  EngineConfig config;
  config.width = 90;
  config.height = 160;
  config.dataDir = dir.string();
  config.audio = false;
  ASSERT_TRUE(Engine::Get().Init(config));
  Engine& engine = Engine::Get();
  if (engine.backend()->IsHeadless()) {
    engine.Shutdown();
    LeakChecks(true);
    GTEST_SKIP() << "no window could be opened";
  }
  Renderer* renderer = engine.renderer();
  engine.RunFrame();
  EXPECT_TRUE(renderer->unchanged) << "an empty first frame is not drawn";
  EXPECT_FALSE(renderer->TakeUnpresented()) << "nor shown";

  GameObject* square = GameObject::Create("square");
  auto* sr = square->AddComponent<SpriteRenderer>();
  sr->sprite = SpriteLibrary::White();
  sr->size = {1, 1};
  engine.RunFrame();
  EXPECT_FALSE(renderer->unchanged) << "the first draw is drawn";
  engine.RunFrame();
  EXPECT_TRUE(renderer->unchanged) << "a still frame is not";

  Destroy(square);
  engine.RunFrame();  // the square goes at the end of this frame
  engine.RunFrame();
  EXPECT_FALSE(renderer->unchanged) << "a scene that empties after drawing is cleared from the window";
  engine.Shutdown();
  Log::SetQuiet(false);
  LeakChecks(true);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Every kind of draw the game makes, tinted and faded, on the fixed pipeline and on SDL's
// shaders: the same pixels, to the last bit.
TEST_F(RendererOpenGlTest, TheFixedPipelineDrawsWhatShadersDraw) {
  const Sprite a = Pattern("a", 32, 3), b = Pattern("b", 48, 4);
  const Sprite art = SpriteLibrary::FromSvg(
      "art",
      "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><defs><linearGradient id='g' "
      "x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#5b6cff'/><stop offset='1' "
      "stop-color='#3a2f9e'/></linearGradient></defs><rect x='4' y='4' width='56' height='56' rx='12' "
      "fill='url(#g)' stroke='#1f1a5c' stroke-width='4'/><circle cx='32' cy='32' r='10' fill='#fff' "
      "opacity='0.4'/></svg>",
      64, 64);
  ASSERT_FALSE(art->placeholder);
  auto draw = [](const Sprite& s, Rect dest, Color color, float rotation = 0) {
    return Draw{&s, SpriteDraw{.dest = dest, .rotation = rotation, .color = color}};
  };
  auto filled = [](const Sprite& s, Rect dest, float amount, FillMethod method, int origin) {
    return Draw{&s, SpriteDraw{.dest = dest,
                               .color = {1, 1, 1, 1},
                               .fillAmount = amount,
                               .fillMethod = method,
                               .fillOrigin = origin}};
  };
  std::vector<Draw> draws = {
      draw(art, {8, 8, 64, 64}, {1, 1, 1, 1}),             // texel for texel
      draw(art, {80, 8, 90, 70}, {1, 0.8f, 0.3f, 1}),      // stretched, tinted
      draw(art, {176, 8, 64, 64}, {1, 1, 1, 0.45f}, 33),   // turned, faded
      draw(a, {8, 90, 32, 32}, {0.2f, 0.9f, 0.6f, 0.7f}),  // tinted and faded, exact
      draw(b, {50, 90, 70, 40}, {1, 1, 1, 1}, -12),        // turned and scaled
      draw(a, {130.5f, 90.25f, 32, 32}, {1, 1, 1, 1}),     // off the pixel grid
      filled(art, {176, 90, 64, 64}, 0.6f, FillMethod::Radial360, 0),
      filled(b, {8, 170, 80, 30}, 0.35f, FillMethod::Horizontal, 0),
      filled(b, {100, 150, 40, 80}, 0.7f, FillMethod::Vertical, 1),
      Draw{nullptr, SpriteDraw{.dest = {0, 0, 256, 256}, .color = {0, 0, 0, 0.35f}}},  // a veil
      draw(art, {150, 150, 100, 100}, {1, 1, 1, 1}),  // a panel over the veil
      Draw{nullptr, SpriteDraw{.dest = {160, 200, 50, 20.5f}, .color = {1, 0.2f, 0.1f, 1}}},
  };
  Recreate(true);
  const std::vector<Uint8> shaders = Picture(draws, true);
  Recreate(false);
  const std::vector<Uint8> fixed = Picture(draws, true);
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < shaders.size(); ++i)
    if (shaders[i] != fixed[i] && differing++ == 0) first = i / 4;
  EXPECT_EQ(differing, 0u) << "first at pixel " << first % kSize << "," << first / kSize;
  EXPECT_NE(shaders, Picture({}, true));  // and something was drawn
}

}  // namespace
