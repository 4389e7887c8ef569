// The native panel: fitting the main image, show before the ad arrives, one request per load,
// banner shape, empty fields, failures and networks that never answer.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/sdk/demo_ads.h"
#include "platform/ui/rect_transform.h"
#include "services/bridge/bridge_controller.h"
#include "services/ui_native_ads.h"
#include "tests/services/services_fixture.h"

using Tolvane::Services::NativeAdsModel;

namespace {

// Only the size differs between the pictures the tests ask for; the colour is fixed because
// nothing here checks it.
Sprite ImageOf(int w, int h) { return DemoAds::MakeDemoArt("test_img", 0x336699, w, h); }

class NativePanelTest : public ServicesFixture {
 protected:
  // Every part starts inactive, so a true Shown() later means the panel itself switched that part
  // on. The header starts with a text of its own, so that a test can tell a title that was kept
  // from one that was overwritten.
  void BuildExtra() override {
    root = GameObject::Create(GameObject::Def{.name = "panel", .ui = true});
    panel = root->AddComponent<UINativeAds>();
    panel->idNative = 2;
    auto part = [this](const char* name) {
      return GameObject::Create(
          GameObject::Def{.name = name, .parent = root->transform(), .active = false, .ui = true});
    };
    panel->bg = part("bg");
    panel->header = part("header")->AddComponent<Text>();
    panel->header->text = "old title";
    panel->body = part("body")->AddComponent<Text>();
    panel->mainImg = part("mainImg")->AddComponent<RawImage>();
    panel->icon = part("icon")->AddComponent<RawImage>();
    panel->actionImg = part("action")->AddComponent<RawImage>();
    panel->txtAction = part("actionText")->AddComponent<Text>();
  }
  // Waits until the hub has put a record in force, which the log line marks, so that the network
  // lists are settled before a test loads an ad or changes nativeAdsValue.
  void SetUp() override {
    ServicesFixture::SetUp();
    ASSERT_TRUE(RunUntil([this] { return Logged("Banner all Networks :"); }));
    RunFrames(2);
  }
  // Reads the object's own flag and ignores its parents, so a hidden root would go unnoticed here;
  // tests that care about the root check it separately.
  bool Shown(Component* c) const { return c->gameObject()->activeSelf(); }
  bool Shown(GameObject* o) const { return o->activeSelf(); }
  Vec2 MainSize() const { return RectOf(panel->mainImg)->sizeDelta; }

  GameObject* root = nullptr;
  UINativeAds* panel = nullptr;
};

// The expected sizes come from a 200 by 200 box: 1200x628 is scaled by 200/1200 to 200x104.67, and
// 400x800 by 200/800 to 100x200. One panel takes all three images in turn, so a fit that began
// from the previous result instead of the box would fail at the square image.
TEST_F(NativePanelTest, MainImageFitsTheBoxKeepingItsAspect) {
  struct Case {
    int w, h;
    Vec2 size;
  } cases[] = {{1200, 628, {200, 104.67f}}, {500, 500, {200, 200}}, {400, 800, {100, 200}}};
  for (const auto& c : cases) {
    NativeAdsModel m;
    m.mainImg = ImageOf(c.w, c.h);
    ASSERT_EQ(m.mainImg->width, c.w);
    panel->OnNativeDone(m);
    EXPECT_NEAR(MainSize().x, c.size.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(MainSize().y, c.size.y, 0.01f) << c.w << "x" << c.h;
  }
}

// ShowNative finds no ad and logs False, but the wish to show is kept: once LoadNative succeeds
// the parts appear without a second ShowNative.
TEST_F(NativePanelTest, AShowBeforeTheAdArrivesIsHonouredWhenItComes) {
  panel->ShowNative();
  EXPECT_TRUE(Logged("NATIVE ----- load 2-- False"));
  EXPECT_FALSE(Shown(panel->header));
  panel->LoadNative(2);
  ASSERT_TRUE(RunUntil([this] { return panel->success; }, 2));
  EXPECT_TRUE(Shown(panel->header));
  EXPECT_TRUE(Shown(panel->mainImg));
  EXPECT_EQ(panel->header->text, "Juicy Match Saga");
  EXPECT_EQ(panel->txtAction->text, "INSTALL");
  EXPECT_TRUE(panel->icon->texture != nullptr);
}

TEST_F(NativePanelTest, LoadingItsOwnIdAgainAsksForNothingAndAnotherIdDropsTheAd) {
  auto& admob = DemoAds::Network::Get("ADMOB");
  // Counted after SetUp, so requests made while the scene started do not matter.
  const int before = admob.NativeRequestCount();
  panel->LoadNative(2);
  RunFrames(3);
  panel->LoadNative(2);
  RunFrames(3);
  EXPECT_EQ(admob.NativeRequestCount(), before + 1);
  panel->ShowNative();
  ASSERT_TRUE(Shown(panel->bg));
  // Another id hides the ad and clears success at once, with no frame in between. It adds no ADMOB
  // request: the total ends at before + 2, one for each load of id 2 that had no ad ready.
  panel->LoadNative(5);
  EXPECT_FALSE(Shown(panel->bg));
  EXPECT_FALSE(panel->success);
  panel->LoadNative(2);
  RunFrames(3);
  EXPECT_EQ(admob.NativeRequestCount(), before + 2);
}

TEST_F(NativePanelTest, ABannerShapedPanelNeverShowsTheMainImage) {
  panel->isBannerShape = true;
  // Remembered so the test can show that the image was not even fitted, besides being hidden and
  // left without a texture.
  const Vec2 size = MainSize();
  NativeAdsModel m;
  m.title = "t";
  m.mainImg = ImageOf(1200, 628);
  panel->OnNativeDone(m);
  panel->ShowNative();
  EXPECT_FALSE(Shown(panel->mainImg));
  EXPECT_TRUE(panel->mainImg->texture == nullptr);
  EXPECT_EQ(MainSize(), size);
  EXPECT_TRUE(Shown(panel->header));
}

TEST_F(NativePanelTest, EmptyFieldsKeepThePreviousTexts) {
  NativeAdsModel m;
  m.body = "fresh body";
  panel->OnNativeDone(m);
  EXPECT_EQ(panel->header->text, "old title");
  EXPECT_EQ(panel->body->text, "fresh body");
}

TEST_F(NativePanelTest, AFailedLoadHidesTheAdAndTheNextLoadAsksAgain) {
  // With FAN as the native network the load fails without any request reaching ADMOB.
  ads()->nativeAdsValue = "FAN";
  const int before = DemoAds::Network::Get("ADMOB").NativeRequestCount();
  panel->LoadNative(2);
  RunFrames(5);
  EXPECT_EQ(DemoAds::Network::Get("ADMOB").NativeRequestCount(), before);
  EXPECT_FALSE(panel->success);
  EXPECT_TRUE(root->activeSelf());

  ads()->nativeAdsValue = "ADMOB";
  DemoAds::Network::SetScript(DemoAds::Script::NoFill);
  // The wish to show is given once, before the load that finds no fill. It outlives that failure,
  // which is why the later successful load shows bg again without another call.
  panel->ShowNative();
  panel->LoadNative(2);
  RunFrames(5);
  EXPECT_TRUE(Logged("Native ad failed to load: "));
  // One moment without fill costs this screen its ad, not the panel its life.
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(Shown(panel->bg));
  DemoAds::Network::SetScript(DemoAds::Script::Fill);
  panel->LoadNative(2);
  RunFrames(5);
  EXPECT_EQ(DemoAds::Network::Get("ADMOB").NativeRequestCount(), before + 2);
  EXPECT_TRUE(panel->success);
  EXPECT_TRUE(Shown(panel->bg));
}

// The log says an asset was registered only when the network took it: a view that draws nothing
// cannot be touched, so it is refused.
TEST_F(NativePanelTest, RegisteredAssetsAreLoggedOnlyWhenTheNetworkTookThem) {
  panel->registerIconObject = panel->icon->gameObject();
  // This object has no graphic component, so it draws nothing and is the one the network refuses;
  // the icon has a RawImage and is accepted.
  panel->registerCallActionObject =
      GameObject::Create(GameObject::Def{.name = "bare", .parent = root->transform(), .ui = true});
  panel->LoadNative(2);
  RunFrames(5);
  ASSERT_TRUE(panel->success);
  EXPECT_TRUE(Logged("Success to register icon image ad asset"));
  EXPECT_FALSE(Logged("Success to register action ad asset"));
  EXPECT_TRUE(Logged("Handle failure to register ad asset"));
  EXPECT_TRUE(panel->icon->raycastTarget) << "a registered view takes touches";
}

TEST_F(NativePanelTest, ADestroyedPanelIsSkippedByTheBridge) {
  // The bridge gets its load while the panel still exists, and the panel is destroyed before
  // another frame runs.
  BridgeController::instance->LoadNative(2);
  Destroy(root);
  RunFrames(3);
  BridgeController::instance->ShowNative();
  BridgeController::instance->LoadNative(7);
  RunFrames(2);
  // ShowNative on a living panel writes this line, as the early show test sees, so a count of zero
  // means the bridge did not reach the destroyed one.
  EXPECT_EQ(CountLogged("NATIVE ----- load 2"), 0);
}

}  // namespace
