// The game got through with the keyboard alone, through the automation's `key` command: each
// screen's default button for Return and Space, its way back for Escape, and the focus ring over
// the missions' and the settings' buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/preference_store.h"
#include "play/player_record.h"
#include "screens/screen_focus.h"
#include "tests/e2e/automated_game.h"

namespace {

class KeyboardAloneTest : public AutomatedGameTest {
 protected:
  std::string Focused() const {
    auto* focus = game()->GetComponent<ScreenFocus>();
    GameObject* on = focus ? focus->Focused() : nullptr;
    return on ? on->name : "";
  }
  // Presses `key` until the focus is on `name`; false when it never gets there.
  bool FocusWith(const std::string& key, const std::string& name, int presses = 12) {
    for (int i = 0; i < presses && Focused() != name; ++i) Ok("key " + key);
    return Focused() == name;
  }
};

TEST_F(KeyboardAloneTest, ReturnSpaceAndEscapeGetThroughTheDailyBonusOnAFreshInstall) {
  for (const char* claim : {"key Return", "key Space", "key Escape", "key pad a"}) {
    SCOPED_TRACE(claim);
    PlayerPrefs::DeleteAll();
    Relaunch();
    Ok("wait-for buttonClaim 15");
    Ok(claim);
    EXPECT_EQ(PrefString(PlayerRecord::kStatusDailybonus), PlayerRecord::kReceived)
        << "the day was not claimed";
    Ok("wait-for inform 2");
    Ok("key Escape");
    EXPECT_EQ(Do("visible inform"), "false");
    EXPECT_EQ(Do("visible startMenu"), "true");
    EXPECT_FALSE(Engine::Get().QuitRequested());
  }
}

TEST_F(KeyboardAloneTest, EachEndOfLevelScreenTakesReturnForItsDefaultAndEscapeForItsWayBack) {
  StartLevel();
  struct Case {
    const char* screen;
    std::function<void()> open;
    const char* key;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"win menu: NEXT", [&] { ui()->ShowWinMenu(); }, "key Return", [&] { return game()->isPlaying; }},
      {"win menu: HOME", [&] { ui()->ShowWinMenu(); }, "key Escape", [&] { return Visible("startMenu"); }},
      {"lose menu: RETRY", [&] { ui()->ShowLoseMenu(); }, "key Space", [&] { return game()->isPlaying; }},
      {"lose menu: HOME", [&] { ui()->ShowLoseMenu(); }, "key pad b", [&] { return Visible("startMenu"); }},
      {"wheel: SPIN", [&] { ui()->ShowSpinUI(); }, "key Return",
       [&] { return Visible("buttonNext") || Visible("buttonWatchVideo"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    game()->isPlaying = false;
    c.open();
    Ok("wait 1.5");  // the buttons slide in
    ASSERT_FALSE(c.done());
    Ok(c.key);
    EXPECT_TRUE(RunUntil(c.done, 8));
    ui()->ShowStartMenu();
    Ok("wait 0.5");
  }

  // The continue offer: Escape does nothing until NO THANKS shows, then takes it.
  ui()->ShowStartMenu();
  Ok("key Return");
  ASSERT_TRUE(WaitUntilThrowable());
  game()->isPlaying = false;
  ui()->ShowCountDownMenu();
  Ok("wait 0.5");
  Ok("key Escape");
  EXPECT_EQ(Do("visible countDownMenu"), "true") << "Escape took NO THANKS before it showed";
  EXPECT_FALSE(Engine::Get().QuitRequested());
  Ok("wait-for btnSkip 5");
  Ok("key Escape");
  Ok("wait-for loseMenu 2");
}

TEST_F(KeyboardAloneTest, TheFocusRingWalksTheSettingsTogglesAndTheMissionsButtons) {
  ToStartMenu();
  EXPECT_EQ(Do("visible focusRing"), "false");
  Ok("key Tab");
  EXPECT_EQ(Do("visible focusRing"), "true") << "Tab did not show the ring";
  ASSERT_EQ(Focused(), "buttonSettings");
  Ok("key Return");
  Ok("wait 1");
  ASSERT_TRUE(ui()->isShowingSetting) << "Return on the focused settings button did not open them";
  ASSERT_TRUE(FocusWith("Down", "buttonSoundOn")) << Focused();
  Ok("key Return");
  EXPECT_EQ(PrefString(PlayerRecord::kSound), "off");
  ASSERT_TRUE(FocusWith("Down", "buttonVibrateOn")) << Focused();
  Ok("key Space");
  EXPECT_EQ(PrefString(PlayerRecord::kVibrate), "off");
  Ok("key Escape");
  Ok("wait 1");
  EXPECT_FALSE(ui()->isShowingSetting);

  ASSERT_TRUE(FocusWith("Tab", "buttonMissions")) << Focused();
  Ok("key Return");
  Ok("wait-for mission 2");
  Ok("wait 1");
  // Each row shows GO or CLAIM, never both, and the ring reaches each in turn.
  int rows = 0;
  for (int i = 0; i < 8; ++i) {
    Ok("key Tab");
    const std::string on = Focused();
    rows += on.rfind("buttonGo", 0) == 0 || on.rfind("claimButtons", 0) == 0;
  }
  EXPECT_GE(rows, 3) << "the ring did not visit the missions' buttons";
  Ok("key Escape");
  Ok("wait 1");
  EXPECT_EQ(Do("visible mission"), "false");
  // A click takes over from the keys.
  Ok("key Tab");
  Ok("tap buttonShop");
  EXPECT_EQ(Do("visible focusRing"), "false");
}

}  // namespace
