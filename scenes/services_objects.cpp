// The services' part of the game scene: the bridge, the service hub with the mediation and its
// three network adapters, community and social, cross promotion, the native ad panels on the win
// and lose menus and the promotion icon on the start menu.
#include "platform/core/game_object.h"
#include "platform/core/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/game_scene_parts.h"
#include "scenes/screens_widgets.h"
#include "screens/ui_manager.h"
#include "services/ads_network/admob_controller.h"
#include "services/ads_network/fan_controller.h"
#include "services/ads_network/unity_ads_controller.h"
#include "services/bridge/bridge_controller.h"
#include "services/cross_promotion/cross_promotion_controller.h"
#include "services/cross_promotion/cross_promotion_icon.h"
#include "services/native_ad_trigger.h"
#include "services/services/ads_controller.h"
#include "services/services/ads_inspector.h"
#include "services/services/community_controller.h"
#include "services/services/facebook_controller.h"
#include "services/services/service_controller.h"
#include "services/ui_native_ads.h"

using namespace screens_widgets;
using namespace Tolvane;

namespace {

GameObject* Child(const std::string& name, Transform* parent) { return GameObject::Create(name, parent); }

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
  auto* unity = Child("UnityAdsController", adsObject->transform())->AddComponent<AdsNetwork::UnityAdsController>();
  unity->unityAdsId = Settings::GetString("unity_game_id");
  unity->bannerPlacement = Settings::GetString("unity_banner_placement");
  adsObject->AddComponent<Services::AdsController>();
  Child("CommunityController", hub->transform())->AddComponent<Services::CommunityController>();
  Child("FacebookController", hub->transform())->AddComponent<Services::FacebookController>();
  hub->AddComponent<Services::AdsInspector>();
  // Last, so the mediation below it exists when the hub starts its jobs.
  hub->AddComponent<Services::ServiceController>();
}

// A native panel: background first (the panel's first child), then every part, all hidden
// until an ad arrives.
UINativeAds* BuildNativePanel(const std::string& name, Transform* parent, int id, Vec2 pos, bool bannerShape) {
  const Vec2 size = bannerShape ? Vec2{900, 230} : Vec2{900, 330};
  RectTransform* root = MakeRect(name, parent, At(pos, size));
  auto* panel = root->gameObject()->AddComponent<UINativeAds>();
  panel->idNative = id;
  panel->isBannerShape = bannerShape;
  Image* bg = MakeImage("nativeBg", root, Full(), "card_blue");
  panel->bg = bg->gameObject();
  const float left = -size.x / 2;
  auto raw = [](const std::string& n, Transform* p, const Place& place) {
    RawImage* r = MakeRect(n, p, place)->gameObject()->AddComponent<RawImage>();
    r->raycastTarget = false;
    return r;
  };
  panel->icon = raw("nativeIcon", root, At({left + 100, bannerShape ? 0.0f : 70.0f}, {128, 128}));
  float textLeft = left + 180;
  if (!bannerShape) {
    panel->mainImg = raw("nativeMainImg", root, At({size.x / 2 - 180, 10}, {300, 157}));
    panel->maxWidth = 300;
    panel->maxHeght = 200;
  }
  const float textWidth = bannerShape ? 440.0f : 370.0f;
  panel->header = MakeText("nativeHeader", root, At({textLeft + textWidth / 2, 60}, {textWidth, 70}), "", 40);
  panel->header->alignment = TextAnchor::MiddleLeft;
  panel->body = MakeText("nativeBody", root, At({textLeft + textWidth / 2, -25}, {textWidth, 100}), "", 28);
  panel->body->alignment = TextAnchor::UpperLeft;
  panel->body->wrap = true;
  const Vec2 ctaPos = bannerShape ? Vec2{size.x / 2 - 140, 0} : Vec2{left + 230, -115};
  panel->actionImg = raw("nativeAction", root, At(ctaPos, {240, 90}));
  MakeImage("nativeActionFace", panel->actionImg->transform(), Full(), "btn_green");
  panel->txtAction = MakeText("nativeActionText", panel->actionImg->transform(), At({0, 4}, {230, 80}), "", 38);
  RectTransform* choice = MakeRect("nativeAdChoice", root, At({size.x / 2 - 30, size.y / 2 - 30}, {40, 40}));
  panel->adsChoice = choice->gameObject();
  panel->adChoiceRawImg = raw("nativeAdChoiceImg", choice, Full());
  auto* badge = static_cast<RectTransform*>(
      MakeImage("nativeAdBadge", root, At({left + 45, size.y / 2 - 30}, {70, 44}), "pill")->transform());
  MakeText("nativeAdBadgeText", badge, Full(), "AD", 28, Color::Hex(0xffd23f));
  panel->adsIcon = badge->gameObject();
  panel->registerIconObject = panel->icon->gameObject();
  if (panel->mainImg) panel->registerMainImgObject = panel->mainImg->gameObject();
  panel->registerCallActionObject = panel->actionImg->gameObject();
  for (int i = 0; i < root->ChildCount(); ++i) root->GetChild(i)->gameObject()->SetActive(false);
  root->gameObject()->AddComponent<NativeAdTrigger>()->idNative = id;
  return panel;
}

void BuildPromotionIcon(Transform* parent) {
  RectTransform* holder = MakeRect("crossPromotion", parent, At({-130, -300}, {190, 190}).Anchor({1, 0.5f}));
  auto* icon = holder->gameObject()->AddComponent<CrossPromotion::CrossPromotionIcon>();
  Button* face = MakeButton("buttonCrossPromotion", holder, Full(), Face("round_blue"), [icon] { icon->Open(); });
  icon->face = face->gameObject();
  icon->iconImage = MakeRect("crossPromotionIcon", face->transform(), At({0, 0}, {140, 140}))
                        ->gameObject()
                        ->AddComponent<RawImage>();
  icon->iconImage->raycastTarget = false;
  MakeText("crossPromotionLabel", face->transform(), At({0, -115}, {240, 60}), "NEW GAME", 36);
  face->gameObject()->SetActive(false);
}

}  // namespace

void ListServicesArt(std::vector<ArtItem>& /*out*/) {}

void BuildServices(GameSceneRefs& refs) {
  // A reload of the game scene finds the services of the first one still alive and keeps them.
  if (!BridgeController::instance) GameObject::Create("BridgeController")->AddComponent<BridgeController>();
  if (!CrossPromotion::CrossPromotionController::instance)
    GameObject::Create("CrossPromotionController")->AddComponent<CrossPromotion::CrossPromotionController>();
  if (!Services::ServiceController::instance) BuildHub();
  Services::RegisterAdsAutomation();

  UIManager* ui = refs.uiManager;
  if (!ui) return;
  if (ui->winMenu) BuildNativePanel("nativePanel1", ui->winMenu->transform(), 1, {0, 560}, false);
  if (ui->loseMenu) BuildNativePanel("nativePanel2", ui->loseMenu->transform(), 2, {0, 560}, true);
  if (ui->uiSupporting) BuildPromotionIcon(ui->uiSupporting->transform());
}
