// What reaches the pixels: image fills, tints, draw order of world and canvases, greyed buttons,
// sprites from SVG with the placeholder for broken art, text caching and immediate-mode labels.
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/text.h"
#include "platform/ui/text_raster.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

// These two colours are the checker of placeholder art; a test that looks for a placeholder
// samples several points, since one point shows just one of them.
constexpr Rgba kMagenta{255, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
// The viewBox gives a 1:1 shape but no pixel size, so the size passed to FromSvg decides the
// raster.
const char* kRedSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' "
    "fill='#ff0000'/></svg>";

// Tests build a scene, run Frames() and read pixels back in two coordinate systems. ScreenPixel
// counts pixels from the top-left with y down; CanvasPixel takes canvas units from the centre with
// y up. With 1080 x 1920 units on a 540 x 960 screen, canvas point (-400, 800) is screen pixel
// (270 - 200, 480 - 400) = (70, 80).
class RendererTest : public HeadlessFixture {
 protected:
  // Reads a pixel near the top-left corner, so it gives the clear colour just as long as the scene
  // leaves that corner uncovered. A full-screen image would make it return the image's colour
  // instead.
  Rgba Background() { return ScreenPixel(2, 2); }
};

// Origin is relative to the method: 0 starts at the left, the bottom or the top for horizontal,
// vertical and radial fills, and 1 starts the two straight ones from the opposite side.
struct FillCase {
  const char* what;
  FillMethod method;
  int origin;
  float amount;
  Vec2 filledPoint;  // canvas units from the image centre (the image is 400 x 400)
  Vec2 emptyPoint;
};

// The image spans -200 to 200 on both axes. A vertical fill of 0.25 from the bottom therefore
// covers y from -200 to -100: the point at -170 is red, while the one at -100, right on the edge,
// must still be background.
TEST_F(RendererTest, FilledImageDrawsOnlyItsFilledPart) {
  const FillCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, 0.5f, {-100, 0}, {100, 0}},
      {"horizontal from the right", FillMethod::Horizontal, 1, 0.5f, {100, 0}, {-100, 0}},
      {"vertical from the bottom", FillMethod::Vertical, 0, 0.25f, {0, -170}, {0, -100}},
      {"vertical from the top", FillMethod::Vertical, 1, 0.5f, {0, 100}, {0, -100}},
      // Clockwise from the top: a quarter covers the upper-right quadrant only.
      {"radial quarter from the top", FillMethod::Radial360, 0, 0.25f, {100, 100}, {-100, 100}},
      {"radial three quarters from the top", FillMethod::Radial360, 0, 0.75f, {-100, -100}, {-100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("bar", canvas, {0, 0}, {400, 400}, Color{1, 0, 0, 1});
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    Frames();
    const Rgba background = Background();
    EXPECT_TRUE(CanvasPixel(c.filledPoint).Near(kRed)) << CanvasPixel(c.filledPoint);
    EXPECT_TRUE(CanvasPixel(c.emptyPoint).Near(background)) << CanvasPixel(c.emptyPoint);
    // Canvases of earlier cases stay in the scene, so this one is switched off. Otherwise the left
    // half filled by the first case would cover the point that the second case expects to be
    // empty.
    canvas->SetActive(false);
  }
}

// The simple image spans x from -300 to -100. The sampled point at x = -150 lies outside a tenth
// filled from the left, from the bottom or clockwise from the top, so it is green only if the
// amount is ignored.
TEST_F(RendererTest, SimpleImageIgnoresTheFillAndEmptyFillDrawsNothing) {
  GameObject* canvas = MakeCanvas();
  Image* simple = MakeImage("simple", canvas, {-200, 0}, {200, 200}, Color{0, 1, 0, 1});
  simple->fillAmount = 0.1f;  // only Filled images use it
  Image* empty = MakeImage("empty", canvas, {200, 0}, {200, 200}, Color{0, 1, 0, 1});
  empty->type = Image::Type::Filled;
  empty->fillAmount = 0.0f;
  Frames();
  EXPECT_TRUE(CanvasPixel({-150, 0}).Near(kGreen));
  EXPECT_TRUE(CanvasPixel({200, 0}).Near(Background()));
}

// A 200 x 100 sprite fitted into 400 x 400 scales by 2 to 400 x 200, which covers y from -100 to
// 100. So (190, 90) is just inside its corner and (0, 150) falls in the empty band, although the
// same point is red while the sprite is stretched.
TEST_F(RendererTest, PreserveAspectFitsTheSpriteInsideTheRect) {
  const char* wide =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'><rect width='20' height='10' "
      "fill='#ff0000'/></svg>";
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("banner", canvas, {0, 0}, {400, 400}, Color::White());
  image->sprite = SpriteLibrary::FromSvg("wide", wide, 200, 100);
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 150}).Near(kRed)) << "stretched over the whole rect";
  image->preserveAspect = true;
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 0}).Near(kRed));
  EXPECT_TRUE(CanvasPixel({190, 90}).Near(kRed));
  EXPECT_TRUE(CanvasPixel({0, 150}).Near(Background())) << "a 2:1 sprite leaves the top quarter empty";
  EXPECT_TRUE(CanvasPixel({0, -150}).Near(Background()));
}

// The tint multiplies the sprite's colours, so a white sprite shows the tint itself and the
// expected pixel is simply the image's colour.
TEST_F(RendererTest, ColourAndAlphaTintTheSprite) {
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("tinted", canvas, {0, 0}, {300, 300}, Color{0, 0, 1, 1});
  image->sprite = SpriteLibrary::FromSvg("white",
                                         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'>"
                                         "<rect width='4' height='4' fill='#ffffff'/></svg>",
                                         32, 32);
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 0}).Near(kBlue));

  image->color = {1, 1, 1, 0.5f};
  Frames();
  const Rgba bg = Background();
  // Half alpha averages white with what lies behind it: a background channel of 51 would give (255
  // + 51) / 2 = 153. The comparison allows 3 steps, as the blend may round differently from this
  // integer division.
  const Rgba half{(255 + bg.r) / 2, (255 + bg.g) / 2, (255 + bg.b) / 2, 255};
  EXPECT_TRUE(CanvasPixel({0, 0}).Near(half, 3)) << CanvasPixel({0, 0}) << " vs " << half;
}

// The green sprite is made first and the red one second, so drawing in creation order would leave
// red on top; green at the centre shows that sortingOrder decides.
TEST_F(RendererTest, CanvasesAndWorldDrawInOrder) {
  // World: a green sprite at the origin in front of a red one by sorting order (scene order reversed).
  auto world = [](const std::string& name, Color color, int order) {
    GameObject* o = GameObject::Create(name);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::White();
    // The camera shows 10 units over 960 pixels, which is 96 pixels a unit, so 2 units make 192.
    sr->size = {2, 2};  // world units: 192 pixels on a 960-pixel-high screen
    sr->color = color;
    sr->sortingOrder = order;
    return o;
  };
  world("front", {0, 1, 0, 1}, 2);
  world("back", {1, 0, 0, 1}, 1);
  GameObject* behind = MakeCanvas(-1);
  MakeImage("backdrop", behind, {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
  GameObject* over = MakeCanvas(3);
  MakeImage("corner", over, {-400, 800}, {100, 100}, Color{1, 0, 0, 1});
  Frames();
  EXPECT_TRUE(ScreenPixel(270, 480).Near(kGreen)) << ScreenPixel(270, 480);
  // The sprites reach 96 pixels from the centre, so this point near the lower-left corner shows
  // the backdrop alone.
  EXPECT_TRUE(ScreenPixel(20, 940).Near(kBlue)) << "a canvas below 0 draws behind the world";
  EXPECT_TRUE(CanvasPixel({-400, 800}).Near(kRed));

  // The world camera is 10 units high: a sprite at (0, 4) is 4 * 96 pixels above the centre.
  GameObject* high = world("high", {1, 1, 1, 1}, 5);
  high->transform()->SetPosition({0, 4});
  // Halving the scale makes the sprite 96 pixels wide, 48 to each side of its centre. The probe 60
  // pixels to the right must then be blue, while an unscaled sprite, reaching 96, would still
  // cover it.
  high->transform()->SetLocalScale({0.5f, 0.5f});
  Frames();
  EXPECT_TRUE(ScreenPixel(270, 480 - 384).Near({255, 255, 255, 255}));
  EXPECT_TRUE(ScreenPixel(270 + 60, 480 - 384).Near(kBlue)) << "half of 192 pixels wide";
}

// The button greys its targetGraphic, so the change is read from the image's pixel. The bounds are
// wide on purpose of the check: clearly darker than white, yet not close to black, whatever the
// exact disabled tint.
TEST_F(RendererTest, ButtonThatIsNotInteractableIsGreyed) {
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("button", canvas, {0, 0}, {300, 300}, Color{1, 1, 1, 1});
  auto* button = image->gameObject()->AddComponent<Button>();
  button->targetGraphic = image;
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 0}).Near({255, 255, 255, 255}));
  button->interactable = false;
  Frames();
  const Rgba greyed = CanvasPixel({0, 0});
  EXPECT_LT(greyed.r, 230);
  EXPECT_GT(greyed.r, 60);
}

TEST_F(RendererTest, SvgSpriteKeepsItsAspectAndBrokenArtIsAPlaceholder) {
  std::vector<std::string> errors;
  // The sink holds a reference to the local list, so it has to be taken out again before the test
  // returns; a later log line would otherwise write to a destroyed vector.
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  Sprite red = SpriteLibrary::FromSvg("red", kRedSquare, 64, 32);
  EXPECT_FALSE(red->placeholder);
  EXPECT_EQ(red->width, 32);  // a square drawn into 64 x 32 stays square
  EXPECT_EQ(red->height, 32);

  // Four ways to fail: empty text, text that is not SVG, a tag cut short, and a well-formed
  // document with nothing in it to draw. A placeholder keeps the requested width of 40, unlike
  // good art, which shrinks to keep its aspect.
  const char* broken[] = {"", "not svg at all", "<svg",
                          "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'></svg>"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    Sprite s = SpriteLibrary::FromSvg(std::string("broken ") + text, text, 40, 40);
    EXPECT_TRUE(s->placeholder);
    EXPECT_EQ(s->width, 40);
  }
  EXPECT_EQ(errors.size(), 4u) << "one line per broken sprite";
  // The name equals the one the loop built for its third text, "broken " followed by "<svg", so
  // the error count must stay at 4 although the art fails again.
  Sprite again = SpriteLibrary::FromSvg("broken <svg", "<svg", 40, 40);
  EXPECT_EQ(errors.size(), 4u) << "a name is reported once";

  GameObject* canvas = MakeCanvas();
  MakeImage("art", canvas, {-200, 0}, {200, 200}, Color::White())->sprite = red;
  MakeImage("missing", canvas, {200, 0}, {400, 400}, Color::White())->sprite = again;
  Frames();
  EXPECT_TRUE(CanvasPixel({-200, 0}).Near(kRed));
  // The checker: both colours appear across the placeholder (sampled off the cell edges).
  bool sawMagenta = false, sawBlack = false;
  // The missing image spans x from 0 to 400 here, and the samples run from 20 to 370 along one
  // row, enough to cross cells of both colours.
  for (float x = 20; x < 380; x += 10) {
    const Rgba c = CanvasPixel({x, 25});
    sawMagenta |= c.Near(kMagenta);
    sawBlack |= c.Near(kBlack);
  }
  EXPECT_TRUE(sawMagenta && sawBlack);
  Log::SetSink({});
}

// textRenders tells how many captions were rasterised in the latest frame, not in total: it is 1
// after the first draw and has to drop back to 0 once nothing changes.
TEST_F(RendererTest, TextIsRasterisedOnlyWhenItChanges) {
  GameObject* canvas = MakeCanvas();
  Text* text = MakeWidget("score", canvas, {0, 0}, {800, 200})->AddComponent<Text>();
  text->text = "SCORE: 10";
  Renderer* renderer = Engine::Get().renderer();
  Frames();
  EXPECT_EQ(renderer->textRenders, 1);
  Frames(3);
  EXPECT_EQ(renderer->textRenders, 0) << "unchanged text reuses its texture";

  text->SetAlpha(0.3f);  // a fade is a tint, not a new texture
  text->transform()->SetLocalScale({1.1f, 1.15f});
  Frames();
  EXPECT_EQ(renderer->textRenders, 0);

  // The changes pile up on one text object, and each must cost exactly one new raster. A count of
  // 0 would mean a stale texture, and more than 1 wasted work.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"text", [&] { text->text = "SCORE: 20"; }},
      {"size", [&] { text->fontSize = 80; }},
      {"colour", [&] { text->color = Color::Yellow(); }},
      {"screen scale",
       [&] {
         // Halving the reference resolution doubles the pixels per canvas unit, so the old texture
         // would be too coarse although the text's own fields are untouched.
         canvas->GetComponent<CanvasScaler>()->referenceResolution = {540, 960};
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    Frames();
    EXPECT_EQ(renderer->textRenders, 1);
  }
}

// The text keeps its default colour, outline and alignment, so the test depends on those defaults:
// white glyphs, a dark outline, and the two lines lying on either side of y = 0.
TEST_F(RendererTest, TextDrawsWhiteGlyphsWithADarkOutlineAndLinesStack) {
  GameObject* canvas = MakeCanvas();
  Text* text = MakeWidget("caption", canvas, {0, 0}, {1000, 600})->AddComponent<Text>();
  text->text = "MMMM\nMMMM";
  text->fontSize = 120;
  Frames();
  int white = 0, dark = 0, upper = 0, lower = 0;
  // The 6-unit grid is 3 screen pixels apart over the whole 1000 x 600 rect. The counts are
  // samples rather than pixels, which is why the thresholds are low.
  for (float y = -300; y < 300; y += 6) {
    for (float x = -500; x < 500; x += 6) {
      const Rgba c = CanvasPixel({x, y});
      if (c.Near({255, 255, 255, 255}, 20)) {
        ++white;
        (y > 0 ? upper : lower)++;
      }
      if (c.Near({0x1b, 0x2a, 0x4a, 255}, 12)) ++dark;
    }
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(dark, 10);
  EXPECT_GT(upper, 20) << "first line above the centre";
  EXPECT_GT(lower, 20) << "second line below it";
}

TEST_F(RendererTest, SpritesRasterisedOnWorkerThreadsDrawOnTheMainThread) {
  // The vector gets its full size before any thread starts. Each worker then writes its own
  // element and nothing reallocates, so no lock is needed; the joins below make the results
  // visible to this thread.
  std::vector<Sprite> sprites(4);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < sprites.size(); ++i)
    workers.emplace_back(
        [&, i] { sprites[i] = SpriteLibrary::FromSvg("worker" + std::to_string(i), kRedSquare, 64, 64); });
  for (auto& w : workers) w.join();
  GameObject* canvas = MakeCanvas();
  for (size_t i = 0; i < sprites.size(); ++i) {
    ASSERT_FALSE(sprites[i]->placeholder);
    // Workers produce pixels but no textures. A texture is made at the first draw, which keeps
    // renderer calls on the main thread.
    EXPECT_TRUE(sprites[i]->textures.empty()) << "no texture before the first draw";
    MakeImage("w", canvas, {-300.0f + 200.0f * static_cast<float>(i), 0}, {100, 100}, Color::White())
        ->sprite = sprites[i];
  }
  Frames();
  for (size_t i = 0; i < sprites.size(); ++i)
    EXPECT_TRUE(CanvasPixel({-300.0f + 200.0f * static_cast<float>(i), 0}).Near(kRed));
}

struct AlignCase {
  TextAnchor alignment;
  Vec2 inkNear;  // canvas point (inside the 800 x 400 box at the centre) where glyphs must be
  Vec2 clearAt;  // and where they must not be
};

// The box reaches 400 units sideways and 200 up and down from the centre, so the probes at 370 and
// 170 sit 30 units in from a corner.
TEST_F(RendererTest, TextIsAlignedInsideItsRect) {
  const AlignCase cases[] = {
      {TextAnchor::UpperLeft, {-370, 170}, {370, -170}},
      {TextAnchor::MiddleCenter, {0, 0}, {-370, 170}},
      {TextAnchor::LowerRight, {370, -170}, {-370, 170}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    GameObject* canvas = MakeCanvas();
    Text* text = MakeWidget("aligned", canvas, {0, 0}, {800, 400})->AddComponent<Text>();
    text->text = "WWW";
    text->fontSize = 100;
    text->outline = false;
    text->alignment = c.alignment;
    Frames();
    // Samples an 11 x 11 grid reaching 30 units each way, because a single point could fall in a
    // gap between strokes. Around (-370, 170) it covers x from -400 to -340 and y from 140 to 200,
    // right up to the box's corner.
    auto inkAround = [&](Vec2 p) {
      int ink = 0;
      for (float dy = -30; dy <= 30; dy += 6)
        for (float dx = -30; dx <= 30; dx += 6)
          ink += CanvasPixel({p.x + dx, p.y + dy}).Near({255, 255, 255, 255}, 40);
      return ink;
    };
    EXPECT_GT(inkAround(c.inkNear), 3);
    EXPECT_EQ(inkAround(c.clearAt), 0);
    // The upper-left text would otherwise remain on screen at the very point that the next two
    // cases need clear.
    canvas->SetActive(false);
  }
}

TEST_F(RendererTest, WrappedTextBreaksAtSpacesToFitTheRect) {
  GameObject* canvas = MakeCanvas();
  Text* text = MakeWidget("wrapped", canvas, {0, 0}, {500, 800})->AddComponent<Text>();
  text->text = "ONE TWO THREE FOUR FIVE";
  text->fontSize = 60;
  text->alignment = TextAnchor::UpperCenter;
  text->wrap = true;
  Frames();
  int inkOutside = 0, rowsWithInk = 0;
  // Rows are 20 units apart, so a line of 60-unit type meets about 3 of them at most; 6 rows with
  // ink need at least two lines.
  for (float y = 400; y > -400; y -= 20) {
    bool ink = false;
    for (float x = -540; x < 540; x += 8) {
      const bool white = CanvasPixel({x, y}).Near({255, 255, 255, 255}, 40);
      ink |= white;
      // The rect ends at 250, and the 10 units beyond it are slack for glyph edges. The scan runs
      // across the full canvas width, so a line that failed to wrap would be counted here.
      inkOutside += white && std::fabs(x) > 260;
    }
    rowsWithInk += ink;
  }
  EXPECT_EQ(inkOutside, 0) << "no line is wider than the rect";
  EXPECT_GE(rowsWithInk, 6) << "the caption runs over several lines";
}

struct FitCase {
  const char* what;
  bool bestFit;
  int minFontSize;
  bool overflows;  // glyphs beyond the 500-unit rect's sides
};

// The caption is too long for 500 units at size 80. With a minimum of 10 it can shrink until it
// fits; with a minimum of 80, equal to its own size, it cannot shrink at all and must overflow
// just like the fixed one.
TEST_F(RendererTest, BestFitTextShrinksUntilTheLineFitsTheRectWidth) {
  const FitCase cases[] = {
      {"fixed size runs out of the rect", false, 10, true},
      {"best fit shrinks into it", true, 10, false},
      {"best fit stops at its minimum size", true, 80, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* canvas = MakeCanvas();
    Text* text = MakeWidget("fitted", canvas, {0, 0}, {500, 200})->AddComponent<Text>();
    text->text = "LEVEL 9999 - HIGHSCORE: 9999999";
    text->fontSize = 80;
    text->bestFit = c.bestFit;
    text->minFontSize = c.minFontSize;
    Frames();
    int inside = 0, outside = 0;
    for (float y = -60; y <= 60; y += 4) {
      for (float x = -540; x < 540; x += 4) {
        const bool ink = CanvasPixel({x, y}).Near({255, 255, 255, 255}, 40);
        (std::fabs(x) > 254 ? outside : inside) += ink;
      }
    }
    // Ink inside is required as well, since a caption that drew nothing would also have no
    // overflow.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside > 0, c.overflows) << outside << " ink pixels beyond the rect";
    // Overflowing glyphs left on screen would be counted as the next case's overflow.
    canvas->SetActive(false);
  }
}

TEST_F(RendererTest, BestFitLeavesACaptionThatFitsAtItsOwnSize) {
  GameObject* canvas = MakeCanvas();
  // Measures the height of a caption as the number of rows holding any near-white sample. Rows are
  // 2 units apart, one screen pixel, so even a small shrink changes the count.
  auto inkRows = [&](float x0, float x1) {
    int rows = 0;
    for (float y = -100; y <= 100; y += 2) {
      bool ink = false;
      for (float x = x0; x < x1; x += 3) ink |= CanvasPixel({x, y}).Near({255, 255, 255, 255}, 40);
      rows += ink;
    }
    return rows;
  };
  // The rects span -520 to -20 and 20 to 520, the same ranges passed to inkRows, so neither
  // measurement picks up the other caption.
  Text* fixed = MakeWidget("fixed", canvas, {-270, 0}, {500, 200})->AddComponent<Text>();
  Text* fitted = MakeWidget("fitted", canvas, {270, 0}, {500, 200})->AddComponent<Text>();
  for (Text* t : {fixed, fitted}) {
    t->text = "PLAY";
    t->fontSize = 80;
  }
  fitted->bestFit = true;
  Frames();
  const int fixedRows = inkRows(-520, -20), fittedRows = inkRows(20, 520);
  // Guards the equality below, which two blank captions would satisfy with 0 rows each.
  EXPECT_GT(fixedRows, 15);
  EXPECT_EQ(fittedRows, fixedRows) << "a short caption keeps its height";
}

TEST_F(RendererTest, MissingFontIsReportedOnceAndCaptionsBecomePlaceholders) {
  // The font path is shared beyond this test, so it is kept here and put back after the frames are
  // drawn; later tests would otherwise get placeholders for their text.
  const std::string font = TextFontPath();
  SetTextFontPath("/nonexistent/font.ttf");
  int errors = 0;
  Log::SetSink([&](bool isError, std::string_view) { errors += isError; });
  GameObject* canvas = MakeCanvas();
  // Two captions over three frames would give up to six errors if the failure were not remembered;
  // one is expected.
  for (float y : {-300.0f, 300.0f}) {
    Text* text = MakeWidget("caption", canvas, {0, y}, {400, 200})->AddComponent<Text>();
    text->text = "LEVEL 3";
  }
  Frames(3);
  Log::SetSink({});
  SetTextFontPath(font);
  EXPECT_EQ(errors, 1);
  bool sawMagenta = false;
  // The upper caption's rect covers y from 200 to 400, and the row at 320 crosses it away from its
  // centre.
  for (float x = -180; x < 180; x += 10) sawMagenta |= CanvasPixel({x, 320}).Near(kMagenta);
  EXPECT_TRUE(sawMagenta) << "the caption's rect shows the checker";
}

// The rect is in screen pixels from the top-left corner, not in canvas units, so the test finds
// the label with ScreenPixel in the top 40 rows.
class FpsLabel : public ComponentOf<FpsLabel> {
 public:
  void OnGUI() override { Gui::Label({0, 0, 540, 40}, "MMMMMMMM", 30, Color{1, 1, 0, 1}); }
};

// The cover fills the whole screen in blue, so yellow pixels can appear only if the label is drawn
// after the canvas.
TEST_F(RendererTest, LabelsDrawDuringTheGuiPassAfterTheCanvas) {
  GameObject* canvas = MakeCanvas();
  MakeImage("cover", canvas, {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
  GameObject* o = GameObject::Create("fps");
  o->AddComponent<FpsLabel>();
  Renderer* renderer = Engine::Get().renderer();
  Frames();
  EXPECT_EQ(renderer->textRenders, 1);
  int yellow = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) yellow += ScreenPixel(x, y).Near({255, 255, 0, 255}, 30) ? 1 : 0;
  EXPECT_GT(yellow, 50) << "the label is on top of the full-screen image";
  // The label is issued anew each frame with no object to hold its texture, so a count of 0 shows
  // that the texture is found again from the label's own values.
  Frames();
  EXPECT_EQ(renderer->textRenders, 0) << "the same label next frame reuses its texture";

  // Outside the pass a label is refused without drawing.
  Gui::Label({0, 0, 100, 100}, "x", 20, Color::White());
}

}  // namespace
