// The game played with a gamepad alone, plugged in after the start through SDL's virtual pad:
// the daily bonus, a whole level with a miss that rumbles, the win menu, the shop's focus and
// pages, and the pause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/gamepad.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "play/player_record.h"
#include "screens/screen_focus.h"
#include "tests/play/stage_fixture.h"
#include "tests/support/virtual_pad.h"

namespace {

class GamepadPlayTest : public StageFixture {
 protected:
  GamepadPlayTest() {
    if (ShotsDir()) {
      screenWidth = 540;
      screenHeight = 960;
    }
  }
  // FRUITSPIN_PAD_SCREENSHOTS=DIR keeps pictures of the game played with the pad.
  static const char* ShotsDir() {
    const char* dir = std::getenv("FRUITSPIN_PAD_SCREENSHOTS");
    return dir && *dir ? dir : nullptr;
  }
  void Shot(const std::string& file) {
    if (!ShotsDir()) return;
    ScreenCapture::CaptureScreenshot(std::string(ShotsDir()) + "/" + file);
    RunFrames(1);
  }
  void SetUp() override {
    StageFixture::SetUp();
    pad = std::make_unique<VirtualPad>();
    RunFrames(1);
    ASSERT_EQ(Gamepads::Count(), 1) << "the pad plugged in was not opened";
  }
  void TearDown() override {
    pad.reset();
    StageFixture::TearDown();
  }

  // One press of a pad button: down for a frame, then up for a frame.
  void Press(SDL_GameControllerButton button) {
    pad->Hold(button, true);
    RunFrames(1);
    pad->Hold(button, false);
    RunFrames(1);
  }
  std::string Focused() const {
    auto* focus = game()->GetComponent<ScreenFocus>();
    GameObject* on = focus ? focus->Focused() : nullptr;
    return on ? on->name : "";
  }
  // Presses `button` until the focus is on `name`; false when it never gets there.
  bool FocusWith(SDL_GameControllerButton button, const std::string& name, int presses = 8) {
    for (int i = 0; i < presses && Focused() != name; ++i) Press(button);
    return Focused() == name;
  }
  // A stage played out with A: each throw aimed by holding the tray with a fruit on the line,
  // the first one (when `missFirst`) held clear of every fruit instead.
  void PlayStage(bool missFirst) {
    ASSERT_TRUE(WaitForStage());
    const int stage = game()->currentPlay;
    for (int throws = 0; throws < 12 && game()->isPlaying && game()->currentPlay == stage; ++throws) {
      if (!RunUntil([this] { return game()->canThrow || !game()->isPlaying; }, 3)) break;
      if (!game()->isPlaying || game()->currentPlay != stage) break;
      missFirst&& throws == 0 ? HoldClear() : HoldOnPath();
      Press(SDL_CONTROLLER_BUTTON_A);
      RunUntil([this] { return game()->canThrow || !game()->isPlaying; }, 3);
    }
  }

  std::unique_ptr<VirtualPad> pad;
};

TEST_F(GamepadPlayTest, TheDailyBonusAWholeLevelWithAMissThatRumblesAndTheWinMenu) {
  ASSERT_TRUE(RunUntil([this] { return Visible("buttonClaim"); }, 15));
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(PrefString(PlayerRecord::kStatusDailybonus), PlayerRecord::kReceived) << "A did not claim";
  ASSERT_TRUE(RunUntil([this] { return Visible("inform"); }, 2));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([this] { return Visible("startMenu"); }, 2)) << "A did not close the reward box";

  SetAllStages({.tray = 7, .pattern = 0, .speed = 4.0f, .lives = 5});  // four fruit: a throw can pass clear
  PlayerPrefs::SetString(PlayerRecord::kVibrate, "on");
  const int level = PrefInt(PlayerRecord::kLevel, 1);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([this] { return game()->isPlaying; }, 3)) << "A did not start the level";
  for (int stage = 0; stage < 8 && !Visible("winMenu") && !Visible("spinUI"); ++stage) {
    PlayStage(stage == 0);
    if (stage == 0) {
      EXPECT_EQ(pad->rumbles, 1) << "the miss did not rumble the pad";
    }
    RunUntil([this] { return game()->isPlaying || Visible("winMenu") || Visible("spinUI"); }, 6);
  }
  // The wheel may come first: SPIN, then NEXT once it stops.
  for (int i = 0; i < 20 && !Visible("winMenu"); ++i) {
    Press(SDL_CONTROLLER_BUTTON_A);
    RunSeconds(0.5f);
  }
  ASSERT_TRUE(Visible("winMenu")) << "the level played with the pad was not won";
  EXPECT_EQ(PrefInt(PlayerRecord::kLevel, 1), level + 1);
  RunSeconds(1);  // the menu's buttons slide up
  SetAllStages({.tray = 7, .pattern = 0, .speed = 4.0f, .lives = 5});
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(RunUntil([this] { return game()->isPlaying; }, 3)) << "A on the win menu did not play on";

  PlayerPrefs::SetString(PlayerRecord::kVibrate, "off");
  const int rumbles = pad->rumbles;
  ASSERT_TRUE(WaitForStage());
  HoldClear();
  Press(SDL_CONTROLLER_BUTTON_A);
  RunUntil([this] { return game()->canThrow || !game()->isPlaying; }, 3);
  EXPECT_EQ(pad->rumbles, rumbles) << "a miss rumbled with vibration off";
}

TEST_F(GamepadPlayTest, TheShopsFocusAndPagesThePauseAndBackWithThePad) {
  ASSERT_TRUE(RunUntil([this] { return Visible("buttonClaim"); }, 15));
  Press(SDL_CONTROLLER_BUTTON_A);
  Press(SDL_CONTROLLER_BUTTON_B);  // the reward box closes at once
  ASSERT_TRUE(RunUntil([this] { return Visible("startMenu"); }, 2));

  EXPECT_EQ(Focused(), "") << "the ring showed before the player moved it";
  ASSERT_TRUE(FocusWith(SDL_CONTROLLER_BUTTON_DPAD_DOWN, "buttonShop")) << Focused();
  EXPECT_TRUE(Visible("focusRing"));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([this] { return Visible("shopMenu"); }, 2));
  RunSeconds(1);

  for (const auto& [button, page] : {std::pair{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pageOrderOn1"},
                                     std::pair{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pageOrderOn2"},
                                     std::pair{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pageOrderOn1"},
                                     std::pair{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pageOrderOn0"}}) {
    SCOPED_TRACE(page);
    Press(button);
    RunSeconds(0.6f);
    EXPECT_TRUE(Visible(page));
  }

  // The ring goes round the focused item, on this page only.
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  const std::string first = Focused();
  ASSERT_EQ(first.rfind("weponItems", 0), 0u) << first;
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  const std::string second = Focused();
  EXPECT_NE(second, first);
  RunFrames(1);
  const Rect ring = static_cast<RectTransform*>(Widget("focusRing")->transform())->CanvasRect();
  const Rect item = static_cast<RectTransform*>(Widget(second)->transform())->CanvasRect();
  EXPECT_TRUE(ring.Contains(item.Center()) && ring.width >= item.width) << second;
  Shot("gamepad_shop_focus.png");

  // A weapon not owned and out of reach: the shop says so, A closes the message, B the shop.
  PlayerPrefs::SetInt(PlayerRecord::kCoins, 0);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([this] { return Visible("buttonCloseInform"); }, 2));
  Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  RunSeconds(0.6f);
  EXPECT_TRUE(Visible("pageOrderOn0")) << "the shop under its message turned its page";
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(RunUntil([this] { return !Visible("informPanel"); }, 2));
  Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(RunUntil([this] { return !Visible("shopMenu"); }, 2));
  EXPECT_TRUE(Visible("startMenu"));

  // A tap hides the ring again.
  Tap("buttonMissions");
  EXPECT_EQ(Focused(), "");
  Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_TRUE(RunUntil([this] { return !Visible("mission"); }, 2));

  // Start pauses a level and B lets it go on.
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(WaitForStage());
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(Visible("pauseCard"));
  EXPECT_TRUE(Engine::Get().PlayPaused());
  Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(Visible("pauseCard"));
  EXPECT_FALSE(Engine::Get().PlayPaused());
}

}  // namespace
