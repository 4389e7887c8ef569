// Gamepads read through SDL's game controller layer, driven by a virtual pad: plugging in and
// out, buttons and the stick as Input keys, and the rumble.
#include "platform/device/gamepad.h"

#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "tests/support/virtual_pad.h"

namespace {

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Input::Reset();
  }
  void TearDown() override {
    RunContext::End();  // the pads close with the run
    Input::Reset();
  }
  // One frame's step 1: the pads read, then the queued keys applied.
  static void Frame() {
    Gamepads::Poll();
    Input::BeginFrame();
  }
};

TEST_F(GamepadTest, APadPluggedInMidRunIsReadAndOnePulledOutLetsGoOfItsKeys) {
  Frame();
  EXPECT_EQ(Gamepads::Count(), 0);
  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged());
  Frame();
  ASSERT_EQ(Gamepads::Count(), 1);

  const struct {
    SDL_GameControllerButton button;
    const char* key;
  } buttons[] = {{SDL_CONTROLLER_BUTTON_A, PadKey::kA},
                 {SDL_CONTROLLER_BUTTON_B, PadKey::kB},
                 {SDL_CONTROLLER_BUTTON_START, PadKey::kStart},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, PadKey::kUp},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadKey::kLeft},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadKey::kLeftShoulder},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadKey::kRightShoulder}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.key);
    pad.Hold(b.button, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(b.key));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(b.key)) << "a held button is pressed once";
    EXPECT_TRUE(Input::GetKey(b.key));
    pad.Hold(b.button, false);
    Frame();
    EXPECT_FALSE(Input::GetKey(b.key));
  }

  pad.Hold(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  ASSERT_TRUE(Input::GetKey(PadKey::kA));
  pad.Unplug();
  Frame();
  EXPECT_EQ(Gamepads::Count(), 0);
  EXPECT_FALSE(Input::GetKey(PadKey::kA)) << "a pulled-out pad left its button held";
}

TEST_F(GamepadTest, TheStickPushesTheDpadsKeysPastHalfWayWithoutFlickeringNearTheLine) {
  VirtualPad pad;
  Frame();
  const struct {
    Sint16 x, y;
    bool right, down;
  } steps[] = {
      {12000, 0, false, false},  // under half way: nothing
      {20000, 0, true, false},   // past it: right
      {12000, 0, true, false},   // back a little: still right
      {4000, 0, false, false},   // near the middle: let go
      {0, 30000, false, true},   // down (SDL's y grows downwards)
      {-30000, -30000, false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, s.x);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTY, s.y);
    Frame();
    EXPECT_EQ(Input::GetKey(PadKey::kRight), s.right);
    EXPECT_EQ(Input::GetKey(PadKey::kDown), s.down);
  }
  EXPECT_TRUE(Input::GetKey(PadKey::kLeft));
  EXPECT_TRUE(Input::GetKey(PadKey::kUp));
}

TEST_F(GamepadTest, RumbleReachesEveryOpenPadAndSaysWhenThereIsNone) {
  Frame();
  EXPECT_FALSE(Gamepads::Rumble(0.6f, 250)) << "no pad, yet a rumble was reported";
  VirtualPad pad;
  Frame();
  EXPECT_TRUE(Gamepads::Rumble(0.6f, 250));
  EXPECT_EQ(pad.rumbles, 1);
  EXPECT_NEAR(pad.lastStrength, 0.6 * 0xffff, 2);
}

TEST(GamepadNames, ScriptsNameEachButtonInAnyCase) {
  const struct {
    const char* spoken;
    const char* key;
  } cases[] = {{"a", PadKey::kA},
               {"B", PadKey::kB},
               {"start", PadKey::kStart},
               {"Up", PadKey::kUp},
               {"lb", PadKey::kLeftShoulder},
               {"RB", PadKey::kRightShoulder},
               {"back", PadKey::kBack}};
  for (const auto& c : cases) EXPECT_EQ(Gamepads::KeyFor(c.spoken), c.key) << c.spoken;
  for (const char* bad : {"", "z", "a ", "pad a", "guide"}) EXPECT_FALSE(Gamepads::KeyFor(bad)) << bad;
  for (const std::string& name : Gamepads::SpokenNames()) EXPECT_TRUE(Gamepads::KeyFor(name)) << name;
}

}  // namespace
