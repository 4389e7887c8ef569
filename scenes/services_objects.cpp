// The services' part of the game scene: the bridge, the service hub with the mediation and its
// three network adapters, community and social, cross promotion, the native ad panels on the win
// and lose menus and the cross-promotion widgets.
#include "platform/core/game_object.h"
#include "platform/core/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/game_scene_parts.h"
#include "scenes/promotion_widgets.h"
#include "scenes/screens_widgets.h"
#include "screens/ui_manager.h"
#include "services/ads_network/admob_controller.h"
#include "services/ads_network/fan_controller.h"
#include "services/ads_network/unity_ads_controller.h"
#include "services/bridge/bridge_controller.h"
#include "services/cross_promotion/cross_promotion_controller.h"
#include "services/native_ad_trigger.h"
#include "services/services/ads_controller.h"
#include "services/services/ads_monitor.h"
#include "services/services/community_controller.h"
#include "services/services/facebook_controller.h"
#include "services/services/service_controller.h"
#include "services/ui_native_ads.h"

using namespace screens_widgets;
using namespace Tolvane;

namespace {

GameObject* Child(const std::string& name, Transform* parent) { return GameObject::Create(name, parent); }

// The native strip of the result menus (canvas units): its height, the room between its bottom
// and the game's buttons, and how much shorter than the strip its action button is.
constexpr float kStripHeight = 88.0f;
constexpr float kStripGap = 28.0f;
constexpr float kActionInset = 24.0f;

void BuildHub() {
  GameObject* hub = GameObject::Create("ServiceController");
  GameObject* adsObject = Child("AdsController", hub->transform());
  auto* admob = Child("AdmobController", adsObject->transform())->AddComponent<AdsNetwork::AdmobController>();
  admob->appId = Settings::GetString("admob_app_id");
  admob->bannerId = Settings::GetString("admob_banner_id");
  admob->interstitialId = Settings::GetString("admob_interstitial_id");
  admob->rewardedVideoId = Settings::GetString("admob_rewarded_id");
  admob->nativeId = Settings::GetString("admob_native_id");
  admob->isLoadToFaild = true;
  auto* fan = Child("FanController", adsObject->transform())->AddComponent<AdsNetwork::FanController>();
  fan->bannerId = Settings::GetString("fan_banner_id");
  fan->interstitialId = Settings::GetString("fan_interstitial_id");
  fan->rewardedVideoId = Settings::GetString("fan_rewarded_id");
  fan->isLoadToFaild = true;
  auto* unity =
      Child("UnityAdsController", adsObject->transform())->AddComponent<AdsNetwork::UnityAdsController>();
  unity->unityAdsId = Settings::GetString("unity_game_id");
  unity->bannerPlacement = Settings::GetString("unity_banner_placement");
  adsObject->AddComponent<Services::AdsController>();
  Child("CommunityController", hub->transform())->AddComponent<Services::CommunityController>();
  Child("FacebookController", hub->transform())->AddComponent<Services::FacebookController>();
  hub->AddComponent<Services::AdsMonitor>();
  // Last, so the mediation below it exists when the hub starts its jobs.
  hub->AddComponent<Services::ServiceController>();
}

// A native panel: background first (the panel's first child), then every part, all hidden
// until an ad arrives. Banner-shaped panels are a strip with icon, texts and the action button;
// the others add the main image on the right.
UINativeAds* BuildNativePanel(const std::string& name, Transform* parent, int id, const Place& place,
                              bool bannerShape) {
  const Vec2 size = place.size;
  RectTransform* root = MakeRect(name, parent, place);
  auto* panel = root->gameObject()->AddComponent<UINativeAds>();
  panel->idNative = id;
  panel->isBannerShape = bannerShape;
  panel->bg = MakeImage("nativeBg", root, Full(), "pill")->gameObject();
  auto raw = [](const std::string& n, Transform* p, const Place& place) {
    RawImage* r = MakeRect(n, p, place)->gameObject()->AddComponent<RawImage>();
    r->raycastTarget = false;
    return r;
  };
  const float left = -size.x / 2, right = size.x / 2;
  const float iconSize = size.y - 20;
  panel->icon = raw("nativeIcon", root, At({left + 30 + iconSize / 2, 0}, {iconSize, iconSize}));
  float textRight = right - 230;
  if (!bannerShape) {
    panel->maxWidth = 260;
    panel->maxHeght = size.y - 30;
    panel->mainImg = raw("nativeMainImg", root, At({right - 240 - 150, 0}, {260, size.y - 30}));
    textRight -= 290;
  }
  const float textLeft = left + 50 + iconSize;
  const float textWidth = textRight - textLeft;
  const float textX = (textLeft + textRight) / 2;
  panel->header = MakeText("nativeHeader", root, At({textX, size.y / 4}, {textWidth, size.y / 2}), "", 30);
  panel->header->alignment = TextAnchor::MiddleLeft;
  panel->body = MakeText("nativeBody", root, At({textX, -size.y / 4}, {textWidth, size.y / 2}), "", 20);
  panel->body->alignment = TextAnchor::MiddleLeft;
  panel->body->wrap = true;
  panel->actionImg = raw("nativeAction", root, At({right - 125, 0}, {200, size.y - kActionInset}));
  panel->actionImg->color = Color{1, 1, 1, 0};  // the green face below shows unless a network sends its own
  MakeImage("nativeActionFace", panel->actionImg->transform(), Full(), "btn_green");
  panel->txtAction =
      MakeText("nativeActionText", panel->actionImg->transform(), At({0, 3}, {190, 56}), "", 32);
  RectTransform* choice = MakeRect("nativeAdChoice", root, At({right - 18, size.y / 2 - 18}, {28, 28}));
  panel->adsChoice = choice->gameObject();
  panel->adChoiceRawImg = raw("nativeAdChoiceImg", choice, Full());
  auto* badge = RectOf(MakeFill("nativeAdBadge", root, At({left + 34, size.y / 2 - 14}, {52, 30}),
                                Color::Hex(0xffb02e), false));
  MakeText("nativeAdBadgeText", badge, Full(), "AD", 22);
  panel->adsIcon = badge->gameObject();
  panel->registerIconObject = panel->icon->gameObject();
  if (panel->mainImg) panel->registerMainImgObject = panel->mainImg->gameObject();
  panel->registerCallActionObject = panel->actionImg->gameObject();
  for (int i = 0; i < root->ChildCount(); ++i) root->GetChild(i)->gameObject()->SetActive(false);
  root->gameObject()->AddComponent<NativeAdTrigger>()->idNative = id;
  return panel;
}

}  // namespace

void ListServicesArt(std::vector<ArtItem>& /*out*/) {}

void BuildServices(GameSceneRefs& refs) {
  // A reload of the game scene finds the services of the first one still alive and keeps them.
  if (!BridgeController::instance) GameObject::Create("BridgeController")->AddComponent<BridgeController>();
  if (!CrossPromotion::CrossPromotionController::instance)
    GameObject::Create("CrossPromotionController")->AddComponent<CrossPromotion::CrossPromotionController>();
  if (!Services::ServiceController::instance) BuildHub();

  UIManager* ui = refs.uiManager;
  if (!ui) return;
  // Between the result card and the buttons of the win and lose menus, in the buttons' own strip:
  // the slot is there from the start, the strip and the buttons keep their distance on every
  // screen, and the ad's button stays a clear thumb's gap above the game's.
  auto slot = [](float buttonsTop) {
    return At({0, buttonsTop + kStripGap + kStripHeight / 2}, {960, kStripHeight}).Anchor({0.5f, 1});
  };
  if (ui->buttonNextLevel && ui->buttonNextLevel->Parent())
    BuildNativePanel("nativePanel1", ui->buttonNextLevel->Parent(), 1, slot(UIManager::kWinButtonsY), true);
  if (ui->btnMenu && ui->btnMenu->Parent())
    BuildNativePanel("nativePanel2", ui->btnMenu->Parent(), 2, slot(UIManager::kLoseButtonsY), true);
  BuildPromotionWidgets(ui);
}
