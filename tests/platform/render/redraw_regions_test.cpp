// Redrawing only the changed places: which rectangles a frame must repaint, and that a frame
// repainted in parts over the last picture has exactly the pixels of the same frame drawn whole.
#include "platform/render/redraw_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/text.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

// Changed places are checked at two levels. The RedrawRegionsTest cases hand draw lists to
// RedrawRegions::Update, which compares each with the list of the call before: false means the
// frame must be drawn whole, true means Rects() holds the places to repaint. A test therefore
// primes the object with one Update before the one it judges. The PartialRedrawTest cases run the
// engine itself, comparing the bytes of whole and partly repainted frames, and checking the places
// that TakeUnpresented reports to a window.
constexpr int kW = 540, kH = 960;
// Round art: transparent corners, the disc nearly touching the sides.
constexpr const char* kDisc =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<circle cx='50' cy='50' r='48' fill='#e08020'/></svg>";

// The position is the top left corner of the upright box, and the rotation in degrees turns the
// box about its centre. White at full alpha is the common start, so a test changes only what it is
// about.
SpriteDraw At(float x, float y, float w, float h, float rotation = 0.0f) {
  SpriteDraw d;
  d.dest = {x, y, w, h};
  d.rotation = rotation;
  d.color = {1, 1, 1, 1};
  return d;
}

// A still backdrop and three small sprites, as a menu has them.
DrawList Menu(float moverX, float badgeAlpha = 1.0f) {
  // Each call makes the same four draws in the same order, so two menus can differ only in the
  // mover's x and the badge's alpha. A different number of draws would make the frame be drawn
  // whole.
  DrawList list;
  list.Add(SpriteLibrary::White(), At(0, 0, kW, kH));
  list.Add(SpriteLibrary::White(), At(moverX, 100, 40, 40));
  SpriteDraw badge = At(400, 800, 60, 30);
  badge.color.a = badgeAlpha;
  list.Add(SpriteLibrary::White(), badge);
  list.Add(SpriteLibrary::White(), At(20, 900, 30, 30));
  return list;
}

// Shared edges count as covered, so a rectangle covers itself.
bool Covers(const PixelRect& r, const PixelRect& inner) {
  return r.x <= inner.x && r.y <= inner.y && r.x + r.w >= inner.x + inner.w && r.y + r.h >= inner.y + inner.h;
}

TEST(RedrawRegionsTest, OnlyTheChangedDrawsOldAndNewPlacesAreRepainted) {
  RedrawRegions regions;
  // A false result still records the list, which is why the same menu can be compared on the next
  // call.
  EXPECT_FALSE(regions.Update(Menu(10), kW, kH)) << "nothing to compare with: drawn whole";
  ASSERT_TRUE(regions.Update(Menu(10), kW, kH));
  EXPECT_TRUE(regions.Rects().empty()) << "the same frame again repaints nothing";

  ASSERT_TRUE(regions.Update(Menu(30), kW, kH));  // the mover slides 20 pixels: old and new overlap
  ASSERT_EQ(regions.Rects().size(), 1u);
  const PixelRect r = regions.Rects()[0];
  // The mover spans x 10 to 50 before and 30 to 70 after, so one box from 10 to 70, 60 x 40, holds
  // both places.
  EXPECT_TRUE(Covers(r, {10, 100, 60, 40})) << r.x << "," << r.y << " " << r.w << "x" << r.h;
  EXPECT_LE(r.Area(), 64L * 44) << "no more than the two places and a pixel around";

  ASSERT_TRUE(regions.Update(Menu(300, 0.5f), kW, kH));  // far move and a fade: separate places
  // The mover leaves x 30 and arrives at x 300, which gives two places. The badge fades where it
  // stands, so its old and new places are one, making three.
  ASSERT_EQ(regions.Rects().size(), 3u);
  for (const PixelRect& a : regions.Rects())
    for (const PixelRect& b : regions.Rects())
      if (&a != &b) {
        EXPECT_FALSE(a.Overlaps(b)) << "places this far apart are not merged, nor left overlapping";
      }
}

TEST(RedrawRegionsTest, OverlappingPlacesJoinOnlyWhereTheirBoxCostsNoMore) {
  // Two changed draws each frame: a long bar and a second draw crossing or inside it.
  auto pair = [](SpriteDraw other, float alpha) {
    // Only the alpha differs between the two frames, so each draw's old and new places are the
    // same and exactly two places are left to join or keep apart.
    DrawList list;
    list.Add(SpriteLibrary::White(), At(0, 0, kW, kH));
    SpriteDraw bar = At(20, 400, 500, 40);
    bar.color.a = alpha;
    other.color.a = alpha;
    list.Add(SpriteLibrary::White(), bar);
    list.Add(SpriteLibrary::White(), other);
    return list;
  };
  struct Case {
    const char* what;
    SpriteDraw other;
    size_t rects;
  };
  // The cross covers 500 x 40 and 40 x 900, 56,000 pixels together, while their common box is 500
  // x 900, or 450,000, so they stay two. The small box lies within the bar, so joining them gives
  // just the bar: 20,000 pixels instead of 21,500.
  const Case cases[] = {
      {"a cross: its box would be ten times the two bars", At(250, 20, 40, 900), 2},
      {"a box inside the bar", At(100, 405, 50, 30), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RedrawRegions regions;
    regions.Update(pair(c.other, 1.0f), kW, kH);
    ASSERT_TRUE(regions.Update(pair(c.other, 0.5f), kW, kH));
    EXPECT_EQ(regions.Rects().size(), c.rects);
    // However the places were joined, each must lie within a single rectangle, or part of a
    // changed draw would keep its old pixels.
    for (const PixelRect& place : {PixelRect{20, 400, 500, 40}, RedrawRegions::BoundsOf(c.other, kW, kH)}) {
      bool covered = false;
      for (const PixelRect& r : regions.Rects()) covered = covered || Covers(r, place);
      EXPECT_TRUE(covered) << place.x << "," << place.y;
    }
  }
}

TEST(RedrawRegionsTest, FramesThatCannotBeComparedOrChangeTooMuchAreDrawnWhole) {
  struct Case {
    const char* what;
    DrawList next;
    int width, height;
  };
  DrawList more = Menu(10);
  more.Add(SpriteLibrary::White(), At(200, 200, 10, 10));
  DrawList big = Menu(10);
  DrawList bigger;
  bigger.Add(SpriteLibrary::White(), At(0, 0, kW, kH));
  bigger.Add(SpriteLibrary::White(), At(10, 100, 40, 40));
  SpriteDraw tinted = At(400, 800, 60, 30);
  bigger.Add(SpriteLibrary::White(), tinted);
  // This list has four draws like the menu, so the count cannot be what refuses it. The last draw
  // grows from 30 x 30 to 540 x 576, which is 60 percent of the screen.
  bigger.Add(SpriteLibrary::White(), At(0, 0, kW, kH * 0.6f));  // a panel of more than half the screen
  const Case cases[] = {
      {"a draw more", more, kW, kH},
      {"another screen size", Menu(10), kW * 2, kH * 2},
      {"more than half the screen changed", bigger, kW, kH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RedrawRegions regions;
    regions.Update(big, kW, kH);
    EXPECT_FALSE(regions.Update(c.next, c.width, c.height));
  }
  RedrawRegions regions;
  regions.Update(Menu(10), kW, kH);
  // The list that follows equals the recorded one, so without Forget the update would succeed with
  // nothing to repaint, and a lost picture would never be restored.
  regions.Forget();
  EXPECT_FALSE(regions.Update(Menu(10), kW, kH)) << "after the picture is lost";
}

TEST(RedrawRegionsTest, ManySeparateChangesBecomeTheirBoundingBox) {
  auto row = [](float shift) {
    DrawList list;
    // The squares are 8 wide and 40 apart, which leaves gaps of 32 pixels, so no two changes
    // touch.
    for (int i = 0; i < 12; ++i) list.Add(SpriteLibrary::White(), At(10.0f + 40.0f * i, 10 + shift, 8, 8));
    return list;
  };
  RedrawRegions regions;
  regions.Update(row(0), kW, kH);
  // The box around the whole row is only 448 pixels wide and a few high, far below half the
  // screen, so joining the changes does not force a whole redraw.
  ASSERT_TRUE(regions.Update(row(1), kW, kH));
  EXPECT_LE(regions.Rects().size(), RedrawRegions::kMaxRects);
  for (int i = 0; i < 12; ++i) {
    // A square moving down one pixel covers rows 10 to 17 and then 11 to 18, so its old and new
    // places together are 9 high.
    const PixelRect place{10 + 40 * i, 10, 8, 9};
    bool covered = false;
    for (const PixelRect& r : regions.Rects()) covered = covered || Covers(r, place);
    EXPECT_TRUE(covered) << "change " << i;
  }
}

TEST(RedrawRegionsTest, BoundsHoldTurnedDrawsAndStayOnTheScreen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    SpriteDraw draw;
    PixelRect inside;  // pixels the draw reaches, which the bounds must cover
    bool empty;
  };
  // For the eighth turn, the bar's half extent on each axis is (100 + 20) / 2 x 0.707, about 42,
  // around the centre (150, 210). The expected square reaches only 28 from that centre, so it lies
  // well within the true bounds and rounding cannot upset the check.
  const Case cases[] = {
      {"upright", At(100, 100, 50, 20), {100, 100, 50, 20}, false},
      // A 100 x 20 bar turned a quarter about its centre stands 20 x 100.
      {"turned a quarter", At(100, 200, 100, 20, 90), {140, 160, 20, 100}, false},
      {"turned an eighth", At(100, 200, 100, 20, 45), {122, 182, 56, 56}, false},
      {"partly off the left", At(-30, 10, 60, 10), {0, 10, 30, 10}, false},
      {"off the screen", At(2000, 10, 60, 10), {}, true},
      {"not a number", At(nan, 10, 60, 10), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelRect b = RedrawRegions::BoundsOf(c.draw, kW, kH);
    if (c.empty) {
      EXPECT_EQ(b.Area(), 0);
      // An empty case names no pixels to cover, so the remaining checks do not apply.
      continue;
    }
    EXPECT_TRUE(Covers(b, c.inside)) << b.x << "," << b.y << " " << b.w << "x" << b.h;
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.w, kW);
  }
}

// Turned round art repaints its upright square, art that fills its square the turned box.
TEST(RedrawRegionsTest, TurnedRoundArtStaysWithinItsReach) {
  const Sprite disc = SpriteLibrary::FromSvg("disc", kDisc, 100, 100);
  // Reach is the distance from the centre to the farthest visible pixel, as a share of the side: a
  // radius of 48 in 100 gives 0.48, and a full square's corner lies at about 0.707.
  EXPECT_GT(disc->reach, 0.48f);
  EXPECT_LT(disc->reach, 0.53f) << "the disc's rim, a texel or two around";
  EXPECT_GT(SpriteLibrary::White()->reach, 0.70f) << "a full square reaches its corners";
  const SpriteDraw turned = At(100, 100, 200, 200, 45);
  const PixelRect round = RedrawRegions::BoundsOf(turned, kW, kH, disc->reach);
  // Without a reach the bounds hold the turned corners: a side of 200 at 45 degrees spans about
  // 283, or some 80,000 pixels. The disc needs little more than 200 x 200, which is under six
  // tenths of that.
  const PixelRect square = RedrawRegions::BoundsOf(turned, kW, kH);
  EXPECT_TRUE(Covers(round, {100, 100, 200, 200})) << "the disc at any turn";
  EXPECT_LT(round.Area(), square.Area() * 6 / 10);
}

// The same frames drawn whole and in parts, pixel for pixel.
class PartialRedrawTest : public HeadlessFixture {};

TEST_F(PartialRedrawTest, FramesRepaintedInPartsMatchTheSameFramesDrawnWhole) {
  GameObject* canvas = MakeCanvas();
  MakeImage("backdrop", canvas, {0, 0}, {1080, 1920}, Color{0.2f, 0.4f, 0.7f, 1});
  MakeImage("panel", canvas, {0, 300}, {700, 400}, Color{0.9f, 0.8f, 0.2f, 0.8f});
  Image* mover = MakeImage("mover", canvas, {-300, 0}, {120, 120}, Color{1, 0, 0, 0.9f});
  Image* pulse = MakeImage("pulse", canvas, {300, -600}, {200, 80}, Color{0, 1, 0, 1});
  Text* clock = MakeWidget("clock", canvas, {0, -800}, {400, 100})->AddComponent<Text>();
  // Round art turning about its centre and about a point off it: only its circle is repainted.
  Image* tray = MakeImage("tray", canvas, {200, 500}, {300, 300}, Color{1, 1, 1, 1});
  tray->sprite = SpriteLibrary::FromSvg("disc", kDisc, 150, 150);
  Image* swing = MakeImage("swing", canvas, {-250, -300}, {160, 160}, Color{1, 1, 1, 0.9f});
  swing->sprite = tray->sprite;
  // With the pivot away from the middle, the picture's centre travels as it turns, so the
  // repainted circle has to follow it.
  RectOf(swing)->pivot = {0.1f, 0.2f};
  // Frame k of the scene, whatever came before.
  auto apply = [&](int k) {
    // Each value is computed from k alone and not added to the last one, so all three modes show
    // the same frame k.
    tray->transform()->SetLocalRotation(13.0f * static_cast<float>(k));
    swing->transform()->SetLocalRotation(-17.0f * static_cast<float>(k));
    RectOf(mover)->anchoredPosition = {-300.0f + 23.0f * static_cast<float>(k), 250.0f};
    mover->transform()->SetLocalRotation(7.0f * static_cast<float>(k));
    pulse->color.a = 0.5f + 0.05f * static_cast<float>(k % 10);
    // The text changes only on every fourth frame, so frames with a still caption are compared as
    // well.
    clock->text = "00:0" + std::to_string(k / 4);
  };
  constexpr int kFrames = 24;
  Renderer* renderer = Engine::Get().renderer();
  // Drawn whole; in parts into a kept picture; in parts straight onto the target.
  struct Mode {
    const char* what;
    bool partial, ontoTarget;
  };
  // The whole mode has to come first, because frames[0] is the reference for the other two.
  const Mode modes[] = {
      {"whole", false, false}, {"kept picture", true, false}, {"onto the target", true, true}};
  std::vector<std::vector<Uint8>> frames[3];
  for (int m = 0; m < 3; ++m) {
    renderer->partialRedraw = modes[m].partial;
    renderer->targetKeepsPicture = modes[m].ontoTarget;
    // Forgetting what is shown keeps a mode from building on the last picture of the mode before,
    // and makes its first frame a whole one.
    renderer->Invalidate();
    int inParts = 0;
    for (int k = 0; k < kFrames; ++k) {
      apply(k);
      Frames();
      if (renderer->redrawnRects > 0) ++inParts;
      SDL_Surface* s = Engine::Get().backend()->ReadPixels();
      ASSERT_NE(s, nullptr);
      const auto* p = static_cast<const Uint8*>(s->pixels);
      // The bytes are copied because the surface is freed right after. The copy takes full rows by
      // pitch, so any padding is compared too.
      frames[m].emplace_back(p, p + static_cast<ptrdiff_t>(s->pitch) * s->h);
      SDL_FreeSurface(s);
    }
    if (modes[m].partial) {
      EXPECT_GT(inParts, kFrames / 2)
          << modes[m].what << ": the frames after the first are repainted in parts";
    }
  }
  for (int m = 1; m < 3; ++m) {
    SCOPED_TRACE(modes[m].what);
    for (int k = 0; k < kFrames; ++k) {
      size_t first = 0, count = 0;
      // The count rises only for bytes that differ, so first keeps the index of the earliest one
      // while count ends as the total.
      for (size_t i = 0; i < frames[0][k].size(); ++i)
        if (frames[0][k][i] != frames[m][k][i] && count++ == 0) first = i;
      EXPECT_EQ(count, 0u) << "frame " << k << ": " << count << " bytes differ, the first at byte " << first
                           << " (" << int(frames[0][k][first]) << " drawn whole, " << int(frames[m][k][first])
                           << " in parts)";
    }
  }
}

// A window that copies only the changed places to the display is told every one of them, also of
// frames painted since it last presented, and the whole screen after a frame drawn whole.
TEST_F(PartialRedrawTest, AWindowLearnsEveryPlaceRepaintedSinceItLastPresented) {
  GameObject* canvas = MakeCanvas();
  MakeImage("backdrop", canvas, {0, 0}, {1080, 1920}, Color{0.2f, 0.4f, 0.7f, 1});
  Image* mover = MakeImage("mover", canvas, {-300, 0}, {100, 100}, Color{1, 0, 0, 1});
  Renderer* renderer = Engine::Get().renderer();
  renderer->partialRedraw = true;
  renderer->targetKeepsPicture = true;
  // This test never reads pixels back, so drawing must not depend on a read.
  renderer->alwaysDraw = true;
  renderer->Invalidate();
  bool whole = false;
  std::vector<PixelRect> places;
  Frames();
  // Taking also clears the record, so the still frame that follows has nothing to report.
  ASSERT_TRUE(renderer->TakeUnpresented(&whole, &places));
  EXPECT_TRUE(whole) << "the first frame is drawn whole";
  Frames();
  EXPECT_FALSE(renderer->TakeUnpresented(&whole, &places)) << "a still frame has nothing to show";

  const float xs[] = {-300, 100, 350};
  // Two frames are painted with no take between them, so the places of the second must be added to
  // those of the first.
  for (float x : {xs[1], xs[2]}) {
    RectOf(mover)->anchoredPosition = {x, 0};
    Frames();
  }
  ASSERT_TRUE(renderer->TakeUnpresented(&whole, &places));
  EXPECT_FALSE(whole);
  // The middle position was painted by the first frame and cleared by the second, so it would be
  // missing if only a comparison of the first and last pictures were reported.
  for (float x : xs) {
    const Vec2 p = ScreenOf({x, 0});
    // Screen positions count y up from the bottom and pixel rectangles count it down from the top,
    // so y is flipped.
    const PixelRect centre{static_cast<int>(p.x), Screen::height - static_cast<int>(p.y), 1, 1};
    bool told = false;
    for (const PixelRect& r : places) told = told || r.Overlaps(centre);
    EXPECT_TRUE(told) << "the mover's place at x " << x;
  }
  // Overlapping places count twice in this sum, which can only make the limit stricter.
  long area = 0;
  for (const PixelRect& r : places) area += r.Area();
  EXPECT_LT(area, static_cast<long>(Screen::width) * Screen::height / 4) << "only the mover's places";
}

}  // namespace
