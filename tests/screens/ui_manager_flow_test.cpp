// Screen flow on the real game scene: start menu, settings, play, continue countdown, lose, win,
// rate panel and spin screen.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/game_controller.h"
#include "progression/sound_manager.h"
#include "services/bridge/bridge_controller.h"
#include "tests/screens/screens_fixture.h"

// Drives the UIManager through its screens on the real game scene, by tapping buttons or calling
// its Show methods, and checks which objects are active, their captions, fills and scales, and the
// stored record. Tests first go through ToStartMenu or StartLevel, because the screens build on
// the state the game reaches there. Values are put into the record or the game controller before
// the screen is shown, since the captions are checked straight after the call. Timed steps are
// sampled just before and just after the moment they are due, so both an early and a late change
// fail.
class ScreenFlowTest : public ScreensFixture {};

TEST_F(ScreenFlowTest, StartMenuShowsStoredLevelAndHighscoreAndHidesMoreGames) {
  ToStartMenu();
  SetInt(PlayerRecord::kLevel, 4);
  SetInt(PlayerRecord::kHighscore, 120);
  // ToStartMenu has already brought the menu up with the old record, so it is shown again to make
  // the caption pick up level 4 and highscore 120.
  ui()->ShowStartMenu();
  EXPECT_EQ(TextOf("textLevelSM"), "LEVEL 4 - HIGHSCORE: 120");
  EXPECT_TRUE(Shown("startMenu"));
  EXPECT_TRUE(Shown("uiSupporting"));
  EXPECT_TRUE(Shown("cash"));
  EXPECT_FALSE(Shown("btnMoregames"));
  EXPECT_FALSE(Shown("infoGameplay"));
  EXPECT_EQ(Pose(), 1);
}

TEST_F(ScreenFlowTest, TapOnPlayShowsTheInPlayDisplayAndClosesTheMenu) {
  StartLevel();
  EXPECT_TRUE(Shown("infoGameplay"));
  EXPECT_TRUE(Shown("progressGameplay"));
  EXPECT_FALSE(Shown("timeBonus"));
  EXPECT_FALSE(Shown("startMenu"));
  EXPECT_FALSE(Shown("uiSupporting"));
  EXPECT_EQ(TextOf("level"), "LEVEL 1");
  EXPECT_EQ(Pose(), 3);
}

// Tap() tells a tap that landed from one that something in front took: a widget that is visible
// but covered does not count as tapped.
TEST_F(ScreenFlowTest, ATapOnACoveredButtonReportsWhatTookThePress) {
  ToStartMenu();
  ASSERT_TRUE(Visible("buttonShop"));
  GameObject* overlay = GameObject::Find("OverlayCanvas");
  ASSERT_NE(overlay, nullptr);
  GameObject* cover =
      GameObject::Create(GameObject::Def{.name = "testCover", .parent = overlay->transform(), .ui = true});
  dynamic_cast<RectTransform*>(cover->transform())->Stretch();
  cover->AddComponent<Image>();
  cover->AddComponent<Button>();  // takes presses, as a panel's button would
  RunFrames(1);
  const ::testing::AssertionResult covered = Tap("buttonShop");
  EXPECT_FALSE(covered);
  EXPECT_NE(std::string(covered.message()).find("\"testCover\" took the press"), std::string::npos)
      << covered.message();
  EXPECT_FALSE(Shown("shopMenu")) << "the covered button did not act";

  Destroy(cover);
  RunFrames(1);
  EXPECT_TRUE(Tap("buttonShop"));
  RunFrames(30);
  EXPECT_TRUE(Shown("shopMenu"));
}

TEST_F(ScreenFlowTest, SettingsOpenAtTwoFillUnitsPerSecondAndWriteBackTheStoredToggles) {
  struct Case {
    std::string sound, vibrate;
    bool soundOn, vibrateOn;
  };
  // Only "on" counts as on. The empty string and "yes" both read as off, and opening the panel
  // writes "off" over them, so the record holds one of the two known values afterwards.
  const std::vector<Case> cases = {
      {"on", "on", true, true}, {"off", "on", false, true}, {"", "yes", false, false}};
  ToStartMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE("sound=" + c.sound + " vibrate=" + c.vibrate);
    SetString(PlayerRecord::kSound, c.sound);
    SetString(PlayerRecord::kVibrate, c.vibrate);
    ASSERT_TRUE(Tap("buttonSettings"));
    EXPECT_TRUE(Shown("musicPanel"));
    EXPECT_EQ(PrefString(PlayerRecord::kSound), c.soundOn ? "on" : "off");
    EXPECT_EQ(PrefString(PlayerRecord::kVibrate), c.vibrateOn ? "on" : "off");
    EXPECT_EQ(ActiveSelf("buttonSoundOn"), c.soundOn);
    EXPECT_EQ(ActiveSelf("buttonSoundOff"), !c.soundOn);
    EXPECT_EQ(ActiveSelf("buttonVibrateOn"), c.vibrateOn);
    EXPECT_EQ(ActiveSelf("buttonVibrateOff"), !c.vibrateOn);
    // 0.355 to 1 at 2 units a second takes about 0.32 s.
    RunSeconds(0.2f);
    // At 0.2 s the fill is about 0.355 + 0.4 = 0.755: past 0.6 but not full, so the panel does not
    // count as open yet. The next 0.25 s carries it past the end.
    EXPECT_FALSE(ui()->isShowingSetting);
    EXPECT_GT(FillOf("settingBG"), 0.6f);
    RunSeconds(0.25f);
    EXPECT_TRUE(ui()->isShowingSetting);
    EXPECT_GE(FillOf("settingBG"), 1.0f);

    ASSERT_TRUE(Tap("buttonSettings"));
    EXPECT_FALSE(Shown("musicPanel"));
    EXPECT_FALSE(Shown("soundPanel"));
    // Closing covers the same 0.645 of fill, so half a second is enough. Each case must end closed
    // at 0.355, or the next tap would close the panel instead of opening it.
    RunSeconds(0.5f);
    EXPECT_FALSE(ui()->isShowingSetting);
    EXPECT_FLOAT_EQ(FillOf("settingBG"), 0.355f);
  }
}

// Play tapped while the settings strip unrolls: the level's start closes the strip for good.
// Before, the unrolling went on behind the level, and the start menu came back with the strip
// open and empty, so a first tap on the settings button rolled it up instead of showing the toggles.
TEST_F(ScreenFlowTest, PlayDuringTheSettingsOpeningLeavesTheStripClosed) {
  ToStartMenu();
  ASSERT_TRUE(Tap("buttonSettings"));
  ASSERT_LT(FillOf("settingBG"), 1.0f) << "still unrolling";
  ASSERT_TRUE(Tap("Play"));
  ASSERT_TRUE(Shown("infoGameplay"));
  RunSeconds(1.0f);
  ui()->ShowStartMenu();  // back home, as the end-of-level menus' home buttons go
  RunFrames(2);
  EXPECT_FLOAT_EQ(FillOf("settingBG"), UIManager::kSettingClosed);
  EXPECT_FALSE(ui()->isShowingSetting);
  EXPECT_FALSE(Shown("musicPanel"));
  ASSERT_TRUE(Tap("buttonSettings"));
  RunSeconds(0.5f);
  EXPECT_TRUE(ui()->isShowingSetting) << "one tap opens it";
  EXPECT_TRUE(Shown("musicPanel"));
  EXPECT_TRUE(Shown("soundPanel"));
}

TEST_F(ScreenFlowTest, SoundTogglesSwitchFacesStoreTheValueAndSetTheMusicVolume) {
  ToStartMenu();
  SetString(PlayerRecord::kSound, "on");
  ASSERT_TRUE(Tap("buttonSettings"));
  RunSeconds(0.5f);
  AudioSource* source =
      SoundManager::Instance ? SoundManager::Instance->GetComponent<AudioSource>() : nullptr;
  ASSERT_NE(source, nullptr);
  // The button's name tells the state it shows, not what a tap does: tapping buttonSoundOn turns
  // the sound off and brings up buttonSoundOff in its place.
  ASSERT_TRUE(Tap("buttonSoundOn"));
  EXPECT_EQ(PrefString(PlayerRecord::kSound), "off");
  EXPECT_FLOAT_EQ(source->volume, 0.0f);
  EXPECT_TRUE(Shown("buttonSoundOff"));
  EXPECT_FALSE(Shown("buttonSoundOn"));
  ASSERT_TRUE(Tap("buttonSoundOff"));
  EXPECT_EQ(PrefString(PlayerRecord::kSound), "on");
  EXPECT_FLOAT_EQ(source->volume, 1.0f);
  ASSERT_TRUE(Tap("buttonVibrateOn"));
  EXPECT_EQ(PrefString(PlayerRecord::kVibrate), "off");
  EXPECT_TRUE(Shown("buttonVibrateOff"));
}

// The idle start menu is drawn every other frame; a tap brings every frame back for a while, and
// so does the "smooth menus" toggle for good; a live stage is always drawn every frame.
TEST_F(ScreenFlowTest, StillMenusRestEveryOtherFrameUnlessSmoothMenusOrPlay) {
  Renderer* r = Engine::Get().renderer();
  ASSERT_NE(r, nullptr);
  const auto drawn = [&](int frames) {
    std::string seen;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      seen += r->resting ? '0' : '1';
    }
    return seen;
  };
  ToStartMenu();
  RunSeconds(1.5f);
  const std::string idle = drawn(4);
  EXPECT_TRUE(idle == "1010" || idle == "0101") << idle;
  ASSERT_TRUE(Tap("buttonSettings"));
  EXPECT_EQ(drawn(30), std::string(30, '1')) << "every frame after a tap";
  RunSeconds(0.5f);
  ASSERT_TRUE(Shown("smoothPanel"));
  EXPECT_EQ(PrefString(PlayerRecord::kSmoothMenus), "off");
  ASSERT_TRUE(Tap("buttonSmoothOff"));
  EXPECT_EQ(PrefString(PlayerRecord::kSmoothMenus), "on");
  EXPECT_TRUE(Shown("buttonSmoothOn"));
  RunSeconds(1.5f);
  EXPECT_EQ(drawn(4), "1111") << "smooth menus keep every frame";
  ASSERT_TRUE(Tap("buttonSmoothOn"));
  EXPECT_EQ(PrefString(PlayerRecord::kSmoothMenus), "off");
  ASSERT_TRUE(Tap("buttonSettings"));
  EXPECT_FALSE(Shown("smoothPanel"));

  StartLevel();
  RunSeconds(1.5f);
  ASSERT_TRUE(game()->isPlaying);
  EXPECT_EQ(drawn(6), "111111") << "a live stage is drawn every frame";
}

// The stored choice holds from the next start on.
TEST_F(ScreenFlowTest, SmoothMenusStoredOnHoldFromTheStart) {
  SetString(PlayerRecord::kSmoothMenus, "on");
  Relaunch();
  ToStartMenu();
  RunSeconds(1.5f);
  Renderer* r = Engine::Get().renderer();
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 4; ++i) {
    RunFrames(1);
    EXPECT_FALSE(r->resting) << i;
  }
}

TEST_F(ScreenFlowTest, ContinueCountdownBringsInSkipAfterThreeSecondsAndLosesAfterTen) {
  StartLevel();
  game()->isPlaying = false;
  ui()->ShowCountDownMenu();
  EXPECT_TRUE(Shown("countDownMenu"));
  EXPECT_FALSE(Shown("infoGameplay"));
  EXPECT_EQ(TextOf("levelCDLose"), "LEVEL 1");
  EXPECT_EQ(TextOf("timeText"), "10");
  EXPECT_EQ(Pose(), 5);
  RunSeconds(2.9f);
  EXPECT_FLOAT_EQ(ScaleOf("btnSkip").x, 0.0f);
  // The caption rounds up: with 7.1 s left it reads 8, and with 0.1 s left it still reads 1. Skip
  // stays at scale zero until three seconds have passed, and at 3.2 s it only has to have begun
  // growing.
  EXPECT_EQ(TextOf("timeText"), "8");
  RunSeconds(0.3f);
  EXPECT_GT(ScaleOf("btnSkip").x, 0.0f);
  RunSeconds(6.7f);  // 9.9 s in
  EXPECT_TRUE(Shown("countDownMenu"));
  EXPECT_EQ(TextOf("timeText"), "1");
  EXPECT_NEAR(FillOf("timeSlider"), 0.01f, 0.02f);
  // This brings the total to 10.2 s, just past the end, where the countdown opens the lose menu by
  // itself and clears countTime.
  RunSeconds(0.3f);
  EXPECT_FALSE(Shown("countDownMenu"));
  EXPECT_TRUE(Shown("loseMenu"));
  EXPECT_FALSE(ui()->countTime);
}

TEST_F(ScreenFlowTest, ContinueStopsTheCountdownAndReturnsToPlay) {
  StartLevel();
  ui()->ShowCountDownMenu();
  RunSeconds(2.0f);
  game()->ContinueGame();
  EXPECT_TRUE(Shown("infoGameplay"));
  EXPECT_FALSE(Shown("countDownMenu"));
  // Two seconds had already run, so ten more go well past the point where a countdown still alive
  // would have opened the lose menu.
  RunSeconds(10.0f);
  EXPECT_FALSE(Shown("loseMenu")) << "the stopped countdown must not reach the lose menu";
}

TEST_F(ScreenFlowTest, SkipButtonEndsTheCountdownInTheLoseMenu) {
  StartLevel();
  ui()->ShowCountDownMenu();
  // Skip appears at three seconds; the extra half second lets it grow to a size that can be
  // tapped.
  RunSeconds(3.5f);
  ASSERT_TRUE(Tap("btnSkip"));
  EXPECT_TRUE(Shown("loseMenu"));
  EXPECT_FALSE(Shown("countDownMenu"));
}

TEST_F(ScreenFlowTest, LoseMenuShowsTheAttemptBeforeResettingItAndRaisesTheHighscore) {
  StartLevel();
  SetInt(PlayerRecord::kHighscore, 30);
  game()->currentPoint = 37;
  game()->coinReceived = 12;
  ui()->ShowLoseMenu();
  EXPECT_TRUE(Shown("loseMenu"));
  EXPECT_TRUE(Shown("popupLose"));
  EXPECT_EQ(TextOf("levelLose"), "LEVEL 1");
  // The captions must be filled before the attempt is cleared: the screen still says 37 while
  // currentPoint is already 0. Swapping the two steps would show a score of 0 and lose the new
  // highscore.
  EXPECT_EQ(TextOf("scoreLose"), "SCORE: 37");
  EXPECT_EQ(TextOf("coinsReceivedLose"), "COINS: 12");
  EXPECT_EQ(PrefInt(PlayerRecord::kHighscore), 37);
  EXPECT_EQ(game()->currentPoint, 0);
  EXPECT_EQ(Pose(), 6);
  EXPECT_FALSE(Shown("infoGameplay"));
  RunSeconds(0.3f);
  EXPECT_NEAR(RectOf(Object("btnMenu"))->anchoredPosition.y, -50.0f, 0.01f);

  // A lower score leaves the record alone.
  game()->currentPoint = 5;
  ui()->ShowLoseMenu();
  EXPECT_EQ(PrefInt(PlayerRecord::kHighscore), 37);
}

TEST_F(ScreenFlowTest, WinMenuNamesTheLevelJustCompleted) {
  StartLevel();
  // By the time the win menu opens the stored level has moved on to the next one, so a stored 5 is
  // shown as LEVEL 4. The mark equals the level, a distance of 0, which keeps the rate panel from
  // taking the win menu's place.
  SetInt(PlayerRecord::kLevel, 5);
  game()->markLevel = 5;
  game()->currentPoint = 44;
  game()->coinReceived = 9;
  ui()->ShowWinMenu();
  EXPECT_TRUE(Shown("winMenu"));
  EXPECT_EQ(TextOf("levelWin"), "LEVEL 4");
  EXPECT_EQ(TextOf("scoreWin"), "SCORE: 44");
  EXPECT_EQ(TextOf("coinsReceivedWin"), "COINS: 9");
  EXPECT_EQ(PrefInt(PlayerRecord::kHighscore), 44);
  EXPECT_EQ(Pose(), 4);
  EXPECT_FALSE(Shown("infoGameplay"));
}

TEST_F(ScreenFlowTest, RatePanelComesOnlyThreeLevelsAfterTheMarkUntilRated) {
  struct Case {
    int level, mark;
    std::string rate;
    bool panel;
  };
  // The panel needs a distance of exactly three and a rate value other than "done". 4 - 1 = 3
  // shows it, while 3 - 1 = 2 and 5 - 1 = 4 do not. An empty rate counts as not yet rated, so 9 -
  // 6 = 3 with "" shows it too.
  const std::vector<Case> cases = {
      {4, 1, "not", true},
      {3, 1, "not", false},
      {5, 1, "not", false},
      {4, 1, "done", false},
      {9, 6, "", true},
      // A level edited below 1 in the record plays as level 1.
      {INT_MIN, 1, "not", false},
  };
  StartLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " mark " + std::to_string(c.mark) + " rate " + c.rate);
    ui()->ShowInfoGameplay();
    SetInt(PlayerRecord::kLevel, c.level);
    SetString(PlayerRecord::kRate, c.rate);
    game()->markLevel = c.mark;
    ui()->ShowWinMenu();
    EXPECT_EQ(Shown("ratePanel"), c.panel);
    EXPECT_EQ(Shown("winMenu"), !c.panel);
    if (c.panel) {
      ASSERT_TRUE(Tap("buttonCloseRate"));
      EXPECT_FALSE(Shown("ratePanel"));
      EXPECT_TRUE(Shown("winMenu"));
      // Closing without rating moves the mark up to the current level, so the next offer comes
      // three levels later rather than at the next win.
      EXPECT_EQ(game()->markLevel, c.level);
    }
  }
}

TEST_F(ScreenFlowTest, RatingPaysOnlyWhenRewardedAndIsNeverOfferedAgain) {
  StartLevel();
  auto* bridge = BridgeController::instance.get();
  ASSERT_NE(bridge, nullptr);
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded ? "rewarded" : "not rewarded");
    bridge->SetIsRewardRateGame(rewarded);
    SetString(PlayerRecord::kRate, "not");
    SetInt(PlayerRecord::kLevel, 4);
    game()->markLevel = 1;
    ui()->ShowWinMenu();
    ASSERT_TRUE(Shown("ratePanel"));
    EXPECT_EQ(Shown("rateRewardText"), rewarded);
    const int before = PrefInt(PlayerRecord::kCoins);
    ASSERT_TRUE(Tap("btnRate"));
    EXPECT_EQ(PrefInt(PlayerRecord::kCoins), before + (rewarded ? 500 : 0));
    EXPECT_EQ(PrefString(PlayerRecord::kRate), "done");
    EXPECT_TRUE(Shown("ratePanel")) << "rating leaves the panel up until it is closed";
    ui()->HideRatePanel();
    game()->markLevel = 1;
    ui()->ShowWinMenu();
    EXPECT_FALSE(Shown("ratePanel"));
  }
}

TEST_F(ScreenFlowTest, SpinScreenLocksTheFreeSpinAndRevealsNextWhenTheWheelStops) {
  StartLevel();
  ui()->ShowSpinUI();
  EXPECT_TRUE(Shown("spinUI"));
  EXPECT_FALSE(Shown("infoGameplay"));
  EXPECT_EQ(Pose(), 4);
  // Next and the watch-ad button are active but scaled to zero until the wheel stops, so their
  // scale is checked here rather than their active flag.
  EXPECT_FLOAT_EQ(ScaleOf("buttonNext").x, 0.0f);
  EXPECT_FLOAT_EQ(ScaleOf("buttonWatchAd").x, 0.0f);
  EXPECT_TRUE(Interactable("buttonSpin"));
  RunSeconds(0.3f);
  // Read before the tap, because the reward is paid some time after the spin. The amount depends
  // on where the wheel stops, so the test only asks for more coins than before.
  const int coins = PrefInt(PlayerRecord::kCoins);
  ASSERT_TRUE(Tap("buttonSpin"));
  EXPECT_FALSE(Interactable("buttonSpin"));
  EXPECT_FLOAT_EQ(RectOf(Object("buttonNext"))->anchoredPosition.x, -180.0f);
  ASSERT_TRUE(RunUntil([this] { return !Shown("buttonSpin"); }, 20.0f)) << "the wheel never stopped";
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(ScaleOf("buttonNext").x, 1.0f);
  EXPECT_TRUE(Interactable("buttonNext"));
  RunSeconds(1.0f);
  EXPECT_GT(PrefInt(PlayerRecord::kCoins), coins) << "the wheel pays its reward";

  ui()->DisableWatchAdSpin();
  EXPECT_FALSE(Interactable("buttonWatchAd"));
  ASSERT_TRUE(Tap("buttonNext"));
  EXPECT_TRUE(Shown("winMenu"));
  EXPECT_FALSE(Shown("spinUI"));
}

// Poses run from 0 to 7, and Pose() gives -1 if two show at once, so these checks also prove that
// the earlier pose was hidden. The flag is cleared before asking for 42, so it is the range check
// that refuses it and not the walk.
TEST_F(ScreenFlowTest, PoseChangesAreIgnoredWhileTheMascotWalks) {
  ToStartMenu();
  ui()->ShowCat(2);
  EXPECT_EQ(Pose(), 2);
  ui()->isMover = true;
  ui()->ShowCat(6);
  EXPECT_EQ(Pose(), 2);
  ui()->isMover = false;
  ui()->ShowCat(42);  // no such pose: logged, nothing changes
  EXPECT_EQ(Pose(), 2);
  EXPECT_TRUE(Logged("mascot pose 42"));
}
