// The window back end under SDL's dummy video driver: letterboxing to 9:16, pointer coordinates
// mapped into the viewport with y up, keys by SDL name, focus and close events.
#include <SDL2/SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace {

// Pushes raw SDL events into SDL's queue, runs one frame so the back end picks them up, and then
// checks what Input, Screen or the engine reports. Each test gets its own engine with a 700 x 900
// window, whose game area is 506 x 900 between two bars 97 pixels wide. Event positions are in
// window coordinates with y down, the expected ones in the game area with y up. An event has no
// effect on the checks until RunFrame has been called after it.
class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before Init opens the window.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    dataDir_ = std::filesystem::temp_directory_path() / ("fruitspin_window_" + std::to_string(::getpid()));
    EngineConfig config;
    config.width = 700;  // wider than 9:16: bars left and right
    config.height = 900;
    config.dataDir = dataDir_.string();
    config.audio = false;
    config.softwareRenderer = true;
    ASSERT_TRUE(Engine::Get().Init(config));
    ASSERT_FALSE(Engine::Get().backend()->IsHeadless()) << "the dummy driver opens a window";
    Engine::Get().RunFrame();
  }
  void TearDown() override {
    Engine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  // SDL copies the event into its queue, so the address of this by-value parameter may be passed.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // Serves presses and releases alike, as both use the button member of the event union.
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  std::filesystem::path dataDir_;
};

TEST_F(SdlBackendTest, ScreenIsTheLetterboxedViewport) {
  EXPECT_EQ(Screen::height, 900);
  EXPECT_EQ(Screen::width, 506);  // 900 * 9 / 16
  // The frame read back covers the game area alone, without the bars.
  SDL_Surface* frame = Engine::Get().backend()->ReadPixels();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->w, 506);
  EXPECT_EQ(frame->h, 900);
  SDL_FreeSurface(frame);
}

TEST_F(SdlBackendTest, MousePositionsAreMappedIntoTheViewportWithYUp) {
  // The left bar is 97 wide, so window x 107 becomes 10, and y 100 from the top becomes 900 - 100
  // = 800 from the bottom.
  const int left = (700 - 506) / 2;
  Mouse(SDL_MOUSEBUTTONDOWN, left + 10, 100);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_NEAR(Input::mousePosition().x, 10, 0.5f);
  EXPECT_NEAR(Input::mousePosition().y, 800, 0.5f);

  // The release has to arrive even from outside, or the button would stay held. x 5 lies left of
  // the area and y 950 under it, so both end at 0.
  Mouse(SDL_MOUSEBUTTONUP, 5, 950);  // released over the bar and below the window: clamped
  Engine::Get().RunFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_NEAR(Input::mousePosition().x, 0, 0.5f);
  EXPECT_NEAR(Input::mousePosition().y, 0, 0.5f);

  // The button is up again by now, so a press let through would count as a new one.
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 100);  // a press on the bar is no tap
  Engine::Get().RunFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlBackendTest, FingersBecomeTouchesInTheViewport) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  // 0.5 * 700 = 350, less the bar of 97, gives x 253; 0.25 * 900 = 225 from the top gives y 675.
  e.tfinger.x = 0.5f;  // window fractions
  e.tfinger.y = 0.25f;
  Push(e);
  Engine::Get().RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  const Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_NEAR(t.position.x, 253, 0.5f);
  EXPECT_NEAR(t.position.y, 675, 0.5f);
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a finger is not also a mouse press";
}

TEST_F(SdlBackendTest, KeysArriveBySdlName) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F2;
  Push(e);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Input::GetKeyDown("F2"));
  e.key.keysym.sym = SDLK_SPACE;
  Push(e);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Input::GetKeyDown("Space"));
}

TEST_F(SdlBackendTest, F11TogglesFullScreen) {
  SDL_Window* window = nullptr;
  // SDL hands out window ids from 1 and returns null for an unknown id, so the first hit is the
  // engine's window.
  for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  // The desktop flag includes the plain full-screen bit, so either kind of full screen counts.
  auto fullScreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(fullScreen());
  SDL_Event e{};
  e.key.keysym.sym = SDLK_F11;
  for (bool expected : {true, false}) {
    e.type = SDL_KEYDOWN;
    Push(e);
    Engine::Get().RunFrame();
    EXPECT_EQ(fullScreen(), expected);
    EXPECT_EQ(Engine::Get().backend()->IsFullScreen(), expected);
    // The key goes up between the passes so that the second F11 is a fresh press, which switches
    // back to the window.
    e.type = SDL_KEYUP;
    Push(e);
    Engine::Get().RunFrame();
  }
}

TEST_F(SdlBackendTest, FocusPausesAndCloseQuits) {
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Engine::Get().Paused());
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Engine::Get().RunFrame();
  EXPECT_FALSE(Engine::Get().Paused());
  // Minimizing has to pause by itself: focus was regained just before, and no loss of focus is
  // pushed here.
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Engine::Get().Paused());

  EXPECT_FALSE(Engine::Get().QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Closing only sets the request; the frame still returns normally and the engine stays up until
  // TearDown.
  Push(quit);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(SdlBackendTest, MinimisingHoldsTheMusicUntilTheWindowIsBack) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open(true));
  const int music = AudioDevice::Play(Synth::Sweep("bgLoop", 220, 220, 0.5f), 0.8f, true);
  ASSERT_GE(music, 0);
  Engine::Get().RunFrame();
  EXPECT_EQ(Mix_Paused(-1), 0);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Engine::Get().RunFrame();
  ASSERT_TRUE(Engine::Get().Paused());
  EXPECT_EQ(Mix_Paused(-1), 1) << "the music plays on while the window is minimised";
  Window(SDL_WINDOWEVENT_RESTORED);
  Engine::Get().RunFrame();
  EXPECT_FALSE(Engine::Get().Paused());
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(AudioDevice::IsPlaying(music));
}

}  // namespace
