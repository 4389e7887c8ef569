// The headless back end's frame read-back and the screen capture to PNG files and sprites.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "tests/platform/backend/headless_fixture.h"

namespace {

// Builds small canvas scenes, runs frames through the engine and checks the pixels that come out
// by three routes: straight from the back end, from a PNG on disk, or from a sprite given to a
// callback. A capture is only a request that the next frame carries out, so Frames() has to stand
// between the request and its check. Canvas points have y up from the centre, two units to a pixel
// on the 540 x 960 screen, while surface pixels count from the top-left corner. The letterbox test
// does without the fixture and starts one engine per window size.
class HeadlessBackendTest : public HeadlessFixture {};

TEST_F(HeadlessBackendTest, ReadPixelsCopiesTheFrameAsRgba) {
  GameObject* canvas = MakeCanvas();
  // Centred at -270 and 540 wide, the image spans canvas x -540 to 0, which is screen x 0 to 270:
  // column 10 is red and column 500 is not.
  MakeImage("left", canvas, {-270, 0}, {540, 1920}, Color{1, 0, 0, 1});
  Frames();
  // The caller owns the surface and has to free it.
  SDL_Surface* frame = Engine::Get().backend()->ReadPixels();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->w, 540);
  EXPECT_EQ(frame->h, 960);
  EXPECT_EQ(frame->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
  EXPECT_TRUE(PixelAt(frame, 10, 500).Near(kRed));
  EXPECT_FALSE(PixelAt(frame, 500, 500).Near(kRed));
  SDL_FreeSurface(frame);
  EXPECT_EQ(Engine::Get().backend()->NextFrameTime(0.25f), 0.25f) << "the clock is the manual step";
}

TEST_F(HeadlessBackendTest, ScreenshotIsWrittenAtTheEndOfTheFrameAndReadsBack) {
  GameObject* canvas = MakeCanvas();
  // It spans canvas x 0 to 540 and y 0 to 960, so columns 270 to 539 of rows 0 to 479 in the file:
  // (400, 100) lies inside, (100, 800) outside.
  MakeImage("block", canvas, {270, 480}, {540, 960}, Color{0, 1, 0, 1});  // the upper-right quarter
  std::filesystem::create_directories(dataDir_ / "shots");
  const std::string path = (dataDir_ / "shots" / "frame.png").string();
  ScreenCapture::CaptureScreenshot(path);
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the frame is drawn";
  Frames();
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  // PixelAt reads four bytes per pixel in RGBA order, and a loaded PNG may have another layout.
  // The conversion makes a new surface, so the loaded one can be freed at once.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  EXPECT_EQ(rgba->w, 540);
  EXPECT_EQ(rgba->h, 960);
  EXPECT_TRUE(PixelAt(rgba, 400, 100).Near(kGreen));
  EXPECT_FALSE(PixelAt(rgba, 100, 800).Near(kGreen));
  SDL_FreeSurface(rgba);

  // One request, one file: the next frame does not write again.
  std::filesystem::remove(path);
  // The file was removed first, so a second write would show by its coming back.
  Frames();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HeadlessBackendTest, CaptureToSpriteHandsOverTheFrame) {
  GameObject* canvas = MakeCanvas();
  MakeImage("all", canvas, {0, 0}, {1080, 1920}, Color{0, 0, 1, 1});
  Sprite captured;
  // The callback writes to a local by reference, so `captured` has to live until the frame below
  // has run it.
  ScreenCapture::CaptureToSprite([&](Sprite s) { captured = std::move(s); });
  Frames();
  ASSERT_TRUE(captured);
  EXPECT_FALSE(captured->placeholder);
  EXPECT_EQ(captured->width, 540);
  EXPECT_TRUE(PixelAt(captured->surface, 270, 480).Near(kBlue));

  // Shown again on a raw image, half the screen's size, over a red cover.
  canvas->SetActive(false);
  GameObject* other = MakeCanvas();
  MakeImage("cover", other, {0, 0}, {1080, 1920}, Color{1, 0, 0, 1});
  // 540 x 960 canvas units reach 480 up and down from the centre, so (0, 0) shows the sprite and
  // (0, 700) the cover around it.
  GameObject* shown = MakeWidget("shown", other, {0, 0}, {540, 960});
  shown->AddComponent<RawImage>()->texture = captured;
  Frames();
  EXPECT_TRUE(CanvasPixel({0, 0}).Near(kBlue));
  EXPECT_TRUE(CanvasPixel({0, 700}).Near(kRed));
}

TEST_F(HeadlessBackendTest, TerminationSignalEndsTheRunAfterTheFrame) {
  Frames();
  ASSERT_FALSE(Engine::Get().QuitRequested());
  // The default action of SIGTERM would end the test process, so getting past this line already
  // needs a handler. raise() returns only after that handler has run.
  std::raise(SIGTERM);
  Frames();
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(HeadlessBackendTest, SavePngReportsFailure) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_FALSE(ScreenCapture::SavePng(nullptr, (dataDir_ / "x.png").string()));
  EXPECT_FALSE(ScreenCapture::SavePng(s, ""));
  // The temporary stream closes at the end of the statement, so the plain file exists before the
  // next line uses its name as a folder.
  std::ofstream((dataDir_ / "file").string()) << "a file, not a folder";
  EXPECT_FALSE(ScreenCapture::SavePng(s, (dataDir_ / "file" / "x.png").string()));
  // The same surface saves under a good path, so the refusals above came from their paths and not
  // from the picture.
  EXPECT_TRUE(ScreenCapture::SavePng(s, (dataDir_ / "ok.png").string()));
  SDL_FreeSurface(s);
}

TEST_F(HeadlessBackendTest, SavePngRenamesIntoPlaceRefusesALinkAndMakesNoFolder) {
  namespace fs = std::filesystem;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  const fs::path target = dataDir_ / "someone-elses.txt";
  std::ofstream(target.string()) << "precious";
  const fs::path shot = dataDir_ / "shot.png";
  ASSERT_TRUE(ScreenCapture::SavePng(s, shot.string()));
  ASSERT_TRUE(ScreenCapture::SavePng(s, shot.string()));  // an earlier shot is replaced
  fs::remove(shot);
  // From here the shot's name leads to another file: a save that wrote through the link would
  // overwrite "precious".
  fs::create_symlink(target, shot);
  EXPECT_FALSE(ScreenCapture::SavePng(s, shot.string()));  // refused, never followed
  EXPECT_TRUE(fs::is_symlink(shot));
  std::ifstream in(target.string());
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "precious");
  EXPECT_FALSE(ScreenCapture::SavePng(s, (dataDir_ / "missing" / "x.png").string()));
  EXPECT_FALSE(fs::exists(dataDir_ / "missing"));
  // Gathers leftover temporary files from the good and the refused saves alike; neither kind may
  // leave one behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dataDir_))
    if (e.path().filename().string().find(".tmp.") != std::string::npos) names.push_back(e.path().string());
  // gtest evaluates the streamed message only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(names.empty()) << names.front();
  SDL_FreeSurface(s);
}

}  // namespace

namespace {

// Headless frames are letterboxed to 9:16 exactly as a window of the same size (see the window
// back end's ScreenIsTheLetterboxedViewport), so a screenshot shows what a player would see.
TEST(HeadlessLetterbox, ScreenAndFramesAreTheWindowsGameArea) {
  struct Case {
    int width, height;  // --window
    int screenW, screenH;
  };
  // A window wider than 9:16 keeps its height: 720 * 9 / 16 = 405, and 900 gives 506.25, cut to
  // 506. A taller one keeps its width: 1080 * 16 / 9 = 1920 of the 2340 rows.
  const Case cases[] = {{1280, 720, 405, 720},
                        {1080, 1440, 810, 1440},
                        {540, 960, 540, 960},
                        {700, 900, 506, 900},
                        {1080, 2340, 1080, 1920}};
  const auto dir =
      std::filesystem::temp_directory_path() / ("fruitspin_letterbox_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Log::SetQuiet(true);
    ASSERT_TRUE(Engine::Get().Init(EngineConfig{.headless = true,
                                                .width = c.width,
                                                .height = c.height,
                                                .dataDir = dir.string(),
                                                .assetsDir = "",
                                                .audio = false}));
    EXPECT_EQ(Screen::width, c.screenW);
    EXPECT_EQ(Screen::height, c.screenH);
    // A canvas-wide image fills the whole frame read back: the bars are not part of it.
    GameObject* canvas = GameObject::Create(GameObject::Def{.name = "Canvas", .ui = true});
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* fill =
        GameObject::Create(GameObject::Def{.name = "fill", .parent = canvas->transform(), .ui = true});
    RectOf(fill)->sizeDelta = {1080, 1920};
    fill->AddComponent<Image>()->color = Color{1, 0, 0, 1};
    // Headless drawing is otherwise done on demand, so this is set before the one frame whose
    // pixels are read.
    Engine::Get().renderer()->alwaysDraw = true;
    Engine::Get().RunFrame();
    SDL_Surface* frame = Engine::Get().backend()->ReadPixels();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, c.screenW);
    EXPECT_EQ(frame->h, c.screenH);
    // One pixel in from two opposite corners, plus the centre: for 405 x 720 these are (1, 1),
    // (403, 718) and (202, 360).
    for (auto [x, y] : {std::pair{1, 1}, {frame->w - 2, frame->h - 2}, {frame->w / 2, frame->h / 2}})
      EXPECT_TRUE(PixelAt(frame, x, y).Near(Rgba{255, 0, 0, 255})) << x << "," << y;
    SDL_FreeSurface(frame);
    // Each size needs its own Init, so the engine is shut down before the next case.
    Engine::Get().Shutdown();
    Log::SetQuiet(false);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
