// The screen table against the game it describes: every name it gives is a button of the game
// (or a deed the keys know), and the screen it calls the front one is the one a player sees.
#include "screens/screen_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/sdk/demo_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/widget_visibility.h"
#include "screens/pause_menu.h"
#include "tests/screens/screens_fixture.h"

namespace {

class ScreenTableTest : public ScreensFixture {
 protected:
  // The table's names that name nothing in the scene as it is now: a root no object has, a
  // button no object with a Button has, an action the keys do not know.
  static std::set<std::string> Unknown() {
    const std::set<std::string_view> actions = {ScreenAction::kThrow,         ScreenAction::kPause,
                                                ScreenAction::kCloseGift,     ScreenAction::kCloseReward,
                                                ScreenAction::kCloseSettings, ScreenAction::kAskQuit};
    std::set<std::string> unknown;
    auto button = [&](const std::string& name) {
      if (ScreenAction::Is(name)) {
        if (!actions.count(name)) unknown.insert(name);
        return;
      }
      bool found = false;
      for (GameObject* o : FindAllNamed(name)) found = found || o->GetComponent<Button>() != nullptr;
      if (!found) unknown.insert(name);
    };
    for (const ScreenRow& row : ScreenTable()) {
      if (FindAllNamed(row.root).empty()) unknown.insert(row.root);
      for (const auto* names : {&row.defaults, &row.backs, &row.focus})
        for (const std::string& name : *names) button(name);
    }
    return unknown;
  }
  static std::set<std::string> Both(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> both;
    for (const std::string& n : a)
      if (b.count(n)) both.insert(n);
    return both;
  }
  std::string Front() const {
    const ScreenRow* row = FrontScreen();
    return row ? row->root : "";
  }
};

TEST_F(ScreenTableTest, EveryNameTheTableGivesIsAButtonOfTheGameOrADeedTheKeysKnow) {
  // The ads' widgets exist only while an ad is up: the three looks together cover every name.
  ToStartMenu();
  std::set<std::string> unknown = Unknown();
  ASSERT_TRUE(ShowDemoAd(DemoAds::Format::Rewarded));
  RunFrames(1);
  unknown = Both(unknown, Unknown());
  ASSERT_TRUE(DemoAds::Network::FinishShowing(false));
  RunFrames(2);
  ASSERT_TRUE(ShowDemoAd(DemoAds::Format::Interstitial));
  RunFrames(1);
  unknown = Both(unknown, Unknown());
  for (const std::string& name : unknown) ADD_FAILURE() << "the screen table names \"" << name << "\"";
}

TEST_F(ScreenTableTest, TheFrontScreenIsTheOneThePlayerSees) {
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* front;
  };
  const Case cases[] = {
      {"a fresh install", [] {}, "dailyBonus"},
      {"the day claimed", [this] { Tap("buttonClaim"); }, "inform"},
      {"the reward box gone", [this] { ToStartMenu(); }, "startMenu"},
      {"the settings open", [this] { Tap("buttonSettings"); }, "soundPanel"},
      {"the settings shut, the shop open",
       [this] { Tap("buttonSettings"), RunSeconds(1), Tap("buttonShop"); }, "shopMenu"},
      {"the gift over the shop", [this] { ui()->ClaimGift(); }, "giftPanel"},
      {"a level", [this] { ui()->CloseGiftPanel(), ui()->ShowStartMenu(), RunFrames(2), Tap("Play"); },
       "infoGameplay"},
      {"a video ad over the level", [this] { ASSERT_TRUE(ShowDemoAd(DemoAds::Format::Rewarded)); },
       "adRewarded"},
      {"the pause card once the ad is gone",
       [this] {
         DemoAds::Network::FinishShowing(false), RunFrames(2), game()->GetComponent<PauseMenu>()->Pause();
       },
       "pauseCard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    RunSeconds(1);
    EXPECT_EQ(Front(), c.front);
  }
}

}  // namespace
