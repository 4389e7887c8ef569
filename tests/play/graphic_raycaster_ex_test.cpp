// The tap router and what lies in front of the play field: a tap starts a level or throws only
// when the field itself is under the finger, or a caption of the field's own screen.
#include "play/graphic_raycaster_ex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/input.h"
#include "platform/device/device.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "play/mover.h"
#include "play/player_record.h"
#include "progression/daily_bonus_manager.h"
#include "progression/mission_manager.h"
#include "progression/shop_manager.h"
#include "screens/pause_menu.h"
#include "services/bridge/bridge_controller.h"
#include "services/cross_promotion/cross_promotion_video.h"
#include "tests/play/stage_fixture.h"
#include "tests/screens/screens_fixture.h"

namespace {

// A layer that can stand in front of the field: how the player brings it up over the start menu
// (the field "Play") or over a live stage ("TouchArea"), and the widget that then covers the field.
struct Layer {
  const char* name;
  const char* field;
  std::function<void(GameController*)> open;
  const char* cover;
  const char* thenTap = nullptr;  // the button that brings the layer up, once it can be pressed
};

void PrintTo(const Layer& layer, std::ostream* os) { *os << layer.name; }

using Tolvane::CrossPromotion::CrossPromotionVideo;

UIManager* Ui(GameController* gc) { return gc->GetComponent<UIManager>(); }

const Layer kLayers[] = {
    {"gift", "Play",
     [](GameController* gc) {
       PlayerPrefs::SetFloat(PlayerRecord::kTimeGift, 0.0f);
       PlayerPrefs::SetInt(PlayerRecord::kLandmark, 0);
       Ui(gc)->StartCountDownGift();
     },
     "giftPanel", "buttonGift"},
    {"coin video", "Play", [](GameController* gc) { UIManagerProbe::PayCoinVideo(Ui(gc)); }, "coinAdsPanel"},
    // The video's backdrop takes the screen before its first picture.
    {"promotion video", "Play",
     [](GameController*) {
       GameObject::Find("promoVideoCanvas")->GetComponent<CrossPromotionVideo>()->promoVideo->SetActive(true);
     },
     "promoVideo"},
    {"daily bonus", "Play",
     [](GameController* gc) {
       PlayerPrefs::SetString(PlayerRecord::kStatusDailybonus, PlayerRecord::kNotReceive);
       gc->GetComponent<DailyBonusManager>()->ShowDailyBonus();
     },
     "dailyBonus"},
    {"shop", "Play", [](GameController* gc) { gc->GetComponent<ShopManager>()->ShowShopMenu(); }, "shopMenu"},
    {"missions", "Play", [](GameController* gc) { gc->GetComponent<MissionManager>()->ShowMission(); },
     "mission"},
    // The list of keys shows with the settings, over the field's upper right corner.
    {"settings", "Play", [](GameController* gc) { Ui(gc)->Setting(); }, "keysPanel"},
    {"rate panel", "Play", [](GameController* gc) { Ui(gc)->ShowRatePanel(); }, "ratePanel"},
    {"pause card", "TouchArea", [](GameController* gc) { gc->GetComponent<PauseMenu>()->Pause(); },
     "pauseCard"},
    {"an ad", "TouchArea",
     [](GameController*) { BridgeController::instance->ShowRewardedAd(nullptr, nullptr); }, "adRewarded"},
};

}  // namespace

class TapThroughTest : public StageFixture, public ::testing::WithParamInterface<Layer> {
 protected:
  void BeforeStart() override { Device::SetReachabilityOverride(true); }
  void TearDown() override {
    StageFixture::TearDown();
    DemoAds::Network::DrainWorker();
    Device::SetReachabilityOverride(std::nullopt);
  }
  // The middle of where the cover and the field overlap, in canvas units.
  Vec2 CoveredPoint(const std::string& cover, const std::string& field) const {
    // The field may be hidden under a screen that replaces its own (the shop): its place stays.
    auto place = [this](const std::string& name) {
      GameObject* shown = Widget(name);
      return RectOf(shown ? shown : Object(name))->CanvasRect();
    };
    const Rect a = place(cover), b = place(field);
    const float left = std::max(a.x, b.x), right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y, b.y), top = std::min(a.y + a.height, b.y + b.height);
    EXPECT_LT(left, right) << cover << " does not cover " << field;
    EXPECT_LT(bottom, top) << cover << " does not cover " << field;
    return {(left + right) / 2, (bottom + top) / 2};
  }
};

// Before, the router took the first "Play" or "TouchArea" under the finger: behind the gift
// panel, the coin video's reward or the promotion video a tap started a level the player could
// not see, and later taps spent its lives.
TEST_P(TapThroughTest, ATapOnALayerInFrontOfTheFieldNeitherStartsALevelNorThrows) {
  const Layer& layer = GetParam();
  ASSERT_TRUE(RunUntil([this] { return Visible("buttonClaim"); }, 5.0f));
  Tap("buttonClaim");
  ASSERT_TRUE(RunUntil([this] { return Visible("Play"); }, 5.0f));
  RunSeconds(2.0f);  // the demo networks have loaded their videos
  const bool inPlay = std::string(layer.field) == GraphicRaycasterEx::kTouchArea;
  if (inPlay) {
    ASSERT_TRUE(Tap("Play"));
    ASSERT_TRUE(WaitForStage());
  }
  layer.open(game());
  RunSeconds(0.5f);
  if (layer.thenTap) {
    ASSERT_TRUE(Tap(layer.thenTap));
  }
  ASSERT_TRUE(Visible(layer.cover)) << "the layer is up";
  // The field stays where it was under the layer (a paused or covered game keeps its screens).
  const Vec2 at = CoveredPoint(layer.cover, layer.field);
  const int lives = game()->life;
  for (int tap = 0; tap < 3; ++tap) {
    TapAt(at);
    RunFrames(2);
  }
  EXPECT_TRUE(Visible(layer.cover)) << "the layer is still in front";
  if (inPlay) {
    EXPECT_EQ(game()->life, lives) << "no throw";
    EXPECT_FALSE(game()->SelectedMover()->isActive);
  } else {
    EXPECT_FALSE(Active("infoGameplay")) << "no level started";
    EXPECT_FALSE(game()->uiManager->isMover);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayer, TapThroughTest, ::testing::ValuesIn(kLayers),
                         [](const ::testing::TestParamInfo<Layer>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });
