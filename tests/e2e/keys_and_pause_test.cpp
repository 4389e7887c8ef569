// The game driven through the automation's commands in-process: the pause of the application
// and of play, the visibility rule that `visible`, `wait-for` and `tap` share, the desktop keys and
// wheel, and the note on a skipped video.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/sdk/demo_ads.h"
#include "progression/shop_manager.h"
#include "screens/ui_manager.h"
#include "tests/e2e/automated_game.h"

namespace {

using nlohmann::json;

TEST_F(AutomatedGameTest, WhilePausedTheTrayStandsStillAndATapDoesNotThrow) {
  StartLevel();
  // The snapshot against which both the paused and the resumed state are measured.
  const json before = State();
  ASSERT_TRUE(before.contains("trayRotation"));
  Ok("pause");
  Ok("frames 120");
  Ok("tap TouchArea");
  Ok("wait 1");
  const json paused = State();
  EXPECT_EQ(paused["paused"], "application");
  EXPECT_EQ(paused["trayRotation"], before["trayRotation"]) << "the tray turned while paused";
  EXPECT_EQ(paused["time"], before["time"]) << "game time passed while paused";
  EXPECT_EQ(paused["life"], before["life"]) << "a tap while paused threw";

  Ok("resume");
  // These frames give the tray time to turn and a tap held back during the pause time to surface;
  // an unchanged life count shows that the tap was dropped.
  Ok("frames 10");
  const json resumed = State();
  EXPECT_NE(resumed["trayRotation"], before["trayRotation"]);
  EXPECT_EQ(resumed["life"], before["life"]) << "the tap made while paused came through late";
  Ok("tap TouchArea");
  // One tap costs exactly one life, which shows that input works again after the pause.
  EXPECT_EQ(State()["life"], before["life"].get<int>() - 1);
}

TEST_F(AutomatedGameTest, TheContinueCountdownDoesNotRunOutWhilePaused) {
  StartLevel();
  // The offer is opened directly, which spares the test from having to lose a level first.
  game()->isPlaying = false;
  ui()->ShowCountDownMenu();
  Ok("wait 1");
  const std::string left = Do("text timeText");
  Ok("pause");
  Ok("wait 15");  // longer than the whole countdown
  EXPECT_EQ(Do("text timeText"), left);
  EXPECT_EQ(Do("visible loseMenu"), "false");
  Ok("resume");
  // Had the paused wait counted, the countdown would be long over. It has run for about 4 s in
  // all, so the offer must still stand.
  Ok("wait 3");
  EXPECT_EQ(Do("visible countDownMenu"), "true") << "the offer was lost while paused";
  // The lose menu must still come, or a countdown that stayed frozen after the resume would pass.
  Ok("wait-for loseMenu 10");
}

TEST_F(AutomatedGameTest, VisibleWaitForAndTapAgreeOnASkipButtonStillScaledToZero) {
  StartLevel();
  game()->isPlaying = false;
  ui()->ShowCountDownMenu();
  Ok("wait 0.5");
  EXPECT_EQ(Do("visible countDownMenu"), "true");
  // The menu is active but its button is still scaled to zero, and that alone makes the button not
  // visible.
  EXPECT_EQ(Do("visible btnSkip"), "false");
  const std::string tap = Do("tap btnSkip");
  EXPECT_NE(tap.find("scaled to zero"), std::string::npos) << tap;
  const std::string early = Do("wait-for btnSkip 1");
  // rfind with position 0 tests whether the answer starts with "ERROR". The wait has to fail, not
  // merely return late.
  EXPECT_EQ(early.rfind("ERROR", 0), 0u) << early;
  EXPECT_NE(early.find("scaled to zero"), std::string::npos) << early;
  Ok("wait-for btnSkip 5");  // it comes in when 7 s remain
  EXPECT_EQ(Do("visible btnSkip"), "true");
  Ok("tap btnSkip");
  Ok("wait-for loseMenu 2");

  const std::string missing = Do("tap noSuchWidget");
  EXPECT_NE(missing.find("no object of that name"), std::string::npos) << missing;
  // The skip has led on to the lose menu, so the countdown menu exists but is inactive. That gives
  // a third reason, distinct from a missing object and one scaled to zero.
  EXPECT_NE(Do("tap countDownMenu").find("inactive"), std::string::npos);
}

TEST_F(AutomatedGameTest, KeysStartThrowAndPauseThroughTheButtonsHandlers) {
  ToStartMenu();
  Ok("key Return");
  ASSERT_TRUE(WaitUntilThrowable()) << "Return did not start the level";
  const int life = game()->life;
  Ok("key Space");
  ASSERT_TRUE(RunUntil([&] { return game()->life == life - 1; }, 2)) << "Space did not throw";
  // The next throw must be possible before the pauses begin; otherwise Space would do nothing in
  // any case and the life check in the loop would prove little.
  ASSERT_TRUE(WaitUntilThrowable());

  // P pauses each time, and each round resumes in a different way: the same key, the card's
  // button, or Escape.
  const struct { const char* resumeWith; } ways[] = {{"key P"}, {"tap buttonResume"}, {"key Escape"}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.resumeWith);
    Ok("key P");
    const json paused = State();
    // "play" is the player's own pause with its card, as against "application" from the pause
    // command.
    EXPECT_EQ(paused["paused"], "play");
    EXPECT_EQ(Do("visible pauseCard"), "true");
    Ok("frames 60");
    Ok("key Space");
    EXPECT_EQ(State()["trayRotation"], paused["trayRotation"]);
    EXPECT_EQ(State()["life"], paused["life"]) << "Space threw during the pause";
    Ok(way.resumeWith);
    EXPECT_EQ(State()["paused"], "no");
    EXPECT_EQ(Do("visible pauseCard"), "false");
    // A few frames must pass before the tray's angle can show that play has resumed.
    Ok("frames 5");
    EXPECT_NE(State()["trayRotation"], paused["trayRotation"]);
  }
  Ok("key F11");
  EXPECT_TRUE(Engine::Get().backend()->IsFullScreen());
  // The second press must undo the first, which also leaves the window as it was.
  Ok("key F11");
  EXPECT_FALSE(Engine::Get().backend()->IsFullScreen());
}

TEST_F(AutomatedGameTest,
       EscapeClosesTheFrontPanelAsItsCloseButtonWouldAndAsksBeforeQuittingFromTheStartMenu) {
  // The daily bonus's reward box closes at once and opens the start menu.
  ASSERT_TRUE(RunUntil([&] { return Visible("buttonClaim"); }, 15));
  Ok("tap buttonClaim");
  Ok("wait-for inform 2");
  Ok("key Escape");
  EXPECT_EQ(Do("visible inform"), "false");
  EXPECT_EQ(Do("visible startMenu"), "true");
  Ok("wait 3");  // its own wait ending later changes nothing
  EXPECT_EQ(Do("visible startMenu"), "true");

  Ok("tap buttonSettings");
  Ok("wait 1");
  EXPECT_EQ(Do("visible keysPanel"), "true") << "the settings list the keys";
  Ok("key Escape");
  Ok("wait 1");
  EXPECT_EQ(Do("visible keysPanel"), "false");
  EXPECT_FALSE(ui()->isShowingSetting);

  const struct {
    const char* open;
    const char* panel;
  } panels[] = {{"tap buttonShop", "shopMenu"}, {"tap buttonMissions", "mission"}};
  for (const auto& p : panels) {
    SCOPED_TRACE(p.panel);
    Ok(p.open);
    Ok(std::string("wait-for ") + p.panel + " 2");
    Ok("wait 0.5");
    Ok("key Escape");
    Ok("wait 0.5");
    EXPECT_EQ(Do(std::string("visible ") + p.panel), "false");
    EXPECT_EQ(Do("visible startMenu"), "true");
  }

  // The gift panel closes early, and the gift is paid all the same.
  const int coins = PrefInt("coins");
  ui()->ClaimGift();
  Ok("frames 2");
  EXPECT_EQ(Do("visible giftPanel"), "true");
  Ok("key Escape");
  EXPECT_EQ(Do("visible giftPanel"), "false");
  Ok("wait 4");
  EXPECT_EQ(PrefInt("coins"), coins + ui()->coinGiftReward[0]);

  ui()->ShowRatePanel();
  Ok("frames 2");
  Ok("key Escape");
  EXPECT_EQ(Do("visible ratePanel"), "false");
  EXPECT_EQ(Do("visible winMenu"), "true") << "closing the rate panel leads to the win menu";
  ui()->ShowStartMenu();
  Ok("frames 2");

  // On the start menu Escape asks first: Space, Return or Escape stay; QUIT under the focus quits.
  for (const char* stay : {"key Space", "key Return", "key Escape"}) {
    SCOPED_TRACE(stay);
    Ok("key Escape");
    EXPECT_FALSE(Engine::Get().QuitRequested()) << "Escape on the start menu quit without asking";
    EXPECT_EQ(Do("visible quitConfirm"), "true");
    Ok(stay);
    EXPECT_EQ(Do("visible quitConfirm"), "false");
    EXPECT_FALSE(Engine::Get().QuitRequested());
    EXPECT_FALSE(game()->isPlaying) << "the level behind the question started";
    EXPECT_EQ(Do("visible startMenu"), "true");
  }
  Ok("key Escape");
  Ok("key Right");  // shows the ring on STAY
  Ok("key Right");
  Ok("key Return");
  EXPECT_TRUE(Engine::Get().QuitRequested()) << "QUIT under the focus did not quit";
}

TEST_F(AutomatedGameTest, EscapeOnAnAdPressesItsCloseButtonOnceItShowsAndNeverQuits) {
  ShowCoinVideo();
  const int coins = PrefInt("coins");  // the day's claim paid, the video not yet
  ASSERT_EQ(Do("visible adClose"), "false");
  Ok("key Escape");
  EXPECT_EQ(Do("visible adRewarded"), "true") << "Escape ended the video before its close button showed";
  EXPECT_FALSE(Engine::Get().QuitRequested());
  Ok("wait-for adClose 10");
  Ok("key Escape");
  EXPECT_EQ(Do("visible adRewarded"), "false") << "Escape did not press the shown close button";
  EXPECT_FALSE(Engine::Get().QuitRequested());
  EXPECT_TRUE(RunUntil([&] { return PrefInt("coins") > coins; }, 6)) << "a video closed at its end pays";

  // An interstitial's close button shows at once.
  ASSERT_TRUE(ShowDemoAd(DemoAds::Format::Interstitial));
  Ok("frames 2");
  ASSERT_EQ(Do("visible adClose"), "true");
  Ok("key Escape");
  EXPECT_EQ(Do("visible adInterstitial"), "false");
  EXPECT_FALSE(Engine::Get().QuitRequested());
  EXPECT_EQ(Do("visible startMenu"), "true");
}

TEST_F(AutomatedGameTest, TheWheelTurnsTheShopsPages) {
  ToStartMenu();
  Ok("tap buttonShop");
  Ok("wait-for shopMenu 2");
  Ok("wait 1");
  // currentPage is static and not tied to this game's objects, so the starting page is confirmed
  // before counting turns.
  ASSERT_EQ(ShopManager::currentPage, 0);
  // Each notch down moves one page on, from 0 to 1 to 2; the notch up then goes back to 1.
  for (int expected : {1, 2}) {
    Ok("wheel -1");
    Ok("wait 0.5");
    EXPECT_EQ(ShopManager::currentPage, expected);
  }
  Ok("wheel 1");
  Ok("wait 0.5");
  EXPECT_EQ(ShopManager::currentPage, 1);
  // A turn of zero is refused with an error instead of being accepted as a command that does
  // nothing.
  EXPECT_EQ(Do("wheel 0").rfind("ERROR", 0), 0u);
}

TEST_F(AutomatedGameTest, ASkippedVideoSaysWhyNoRewardCame) {
  ShowCoinVideo();
  const int coins = PrefInt("coins");  // the day's claim paid, the video not yet
  // The video owns the screen: the start menu behind it is not there for keys or taps.
  EXPECT_EQ(Do("visible Play"), "false");
  Ok("key Return");
  Ok("key Escape");
  EXPECT_FALSE(Engine::Get().QuitRequested());
  EXPECT_FALSE(game()->isPlaying);
  Ok("tap adSkip");
  EXPECT_EQ(Do("visible adSkippedNote"), "true");
  EXPECT_EQ(Do("text adSkippedNote"), "\"Watch to the end to get the reward\"");
  EXPECT_EQ(PrefInt("coins"), coins);
  Ok("wait 3");
  EXPECT_EQ(Do("visible adSkippedNote"), "false");

  // Watched to the end: paid, and no note.
  Ok("wait 2");
  Ok("tap btnAdsCoin");
  Ok("wait-for adSkip 2");
  EXPECT_NE(Do("ads complete").find("\"ok\":true"), std::string::npos);
  Ok("frames 2");
  EXPECT_EQ(Do("visible adSkippedNote"), "false");
}

}  // namespace

// A device with no keyboard (a phone or a tablet in the browser) is shown no list of keys.
TEST_F(AutomatedGameTest, SettingsLeaveOutTheKeyListWithoutAKeyboard) {
  ASSERT_TRUE(RunUntil([&] { return Visible("buttonClaim"); }, 15));
  Ok("tap buttonClaim");
  Ok("wait-for inform 2");
  Ok("key Escape");
  struct KeyboardGone {
    KeyboardGone() { Application::hasKeyboard = false; }
    ~KeyboardGone() { Application::hasKeyboard = true; }
  } gone;
  Ok("tap buttonSettings");
  Ok("wait 1");
  EXPECT_TRUE(ui()->isShowingSetting);
  EXPECT_EQ(Do("visible keysPanel"), "false");
}
