// The native panel's load, show and hide, and how a delivered ad fills its widgets.
#include "services/ui_native_ads.h"

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "services/bridge/bridge_controller.h"
#include "services/services/ads_controller.h"
#include "services/services/service_controller.h"

namespace {
// The null checks in both overloads let ShowNative name every widget without testing which ones
// the panel has.
void Activate(Component* c) {
  if (c) c->gameObject()->SetActive(true);
}
void Activate(GameObject* o) {
  if (o) o->SetActive(true);
}
}  // namespace

void UINativeAds::Start() {
  auto* bridge = BridgeController::instance.get();
  Log::Info(std::string("BridgeController   : ") + (bridge ? bridge->gameObject()->name : "null"));
  if (!bridge) return;
  // The bridge's lists have no unsubscribe, so a destroyed panel is skipped instead.
  Ref<UINativeAds> self(this);
  bridge->ACTION_SHOW_NATIVE.Subscribe([self] {
    if (self) self->ShowNative();
  });
  bridge->ACTION_HIDE_NATIVE.Subscribe([self] {
    if (self) self->Hide();
  });
  bridge->ACTION_LOAD_NATIVE.Subscribe([self](int id) {
    if (self) self->LoadNative(id);
  });
}

void UINativeAds::LoadNative(int id) {
  if (id != idNative) {
    Hide();
    success = false;
    return;
  }
  if (success) return;
  auto* hub = Tolvane::Services::ServiceController::instance.get();
  auto* ads = hub ? hub->Advertisement() : nullptr;
  if (!ads) return;
  Ref<UINativeAds> self(this);
  ads->LoadNative(
      registerIconObject, registerMainImgObject, registerCallActionObject,
      [self](const Tolvane::Services::NativeAdsModel& m) {
        if (self) self->OnNativeDone(m);
      },
      [self] {
        if (self) self->OnNativeFail();
      });
  Log::Info("NATIVE ----- load");
}

void UINativeAds::ShowNative() {
  Log::Info("NATIVE ----- load " + std::to_string(idNative) + "-- " + (success ? "True" : "False"));
  // Recorded before the success check, so a show request made ahead of the ad is remembered and
  // OnNativeDone can fulfil it.
  showing = true;
  if (!success) return;
  Activate(header);
  Activate(body);
  if (!isBannerShape) Activate(mainImg);
  Activate(icon);
  Activate(adChoiceRawImg);
  Activate(actionImg);
  // HideParts switches off every direct child, named in a field or not, so the first child is
  // switched on explicitly.
  if (Transform* first = transform()->GetChild(0)) first->gameObject()->SetActive(true);
  Activate(adsChoice);
  Activate(adsIcon);
  Activate(bg);
}

void UINativeAds::HideParts() {
  for (int i = 0; i < transform()->ChildCount(); ++i)
    transform()->GetChild(i)->gameObject()->SetActive(false);
}

void UINativeAds::Hide() {
  if (success) {
    HideParts();
    Log::Info("NATIVE ----- hide");
  }
  // Cleared even when no ad is held, so one delivered after the hide stays out of sight.
  showing = false;
}

void UINativeAds::OnNativeDone(const Tolvane::Services::NativeAdsModel& model) {
  Log::Info("NATIVE ----- load success");
  success = true;
  // The advertiser's own words, shown as received.
  for (Text* t : {header, body, txtAction})
    if (t) t->translate = false;
  if (header && !model.title.empty()) header->text = model.title;
  if (body && !model.body.empty()) body->text = model.body;
  if (txtAction && !model.callToActionText.empty()) txtAction->text = model.callToActionText;
  if (model.mainImg && mainImg && !isBannerShape) {
    mainImg->texture = model.mainImg;
    const float w = static_cast<float>(model.mainImg->width), h = static_cast<float>(model.mainImg->height);
    if (w > 0 && h > 0) {
      auto* rt = RectOf(mainImg->transform());
      rt->sizeDelta = w > h ? Vec2{maxWidth, maxWidth / (w / h)} : Vec2{(w / h) * maxHeght, maxHeght};
    }
  }
  if (model.iconAds && icon) icon->texture = model.iconAds;
  if (model.adChoice && adChoiceRawImg) adChoiceRawImg->texture = model.adChoice;
  if (model.callToActionButton && actionImg) actionImg->texture = model.callToActionButton;
  if (showing) ShowNative();
}

// Nothing of the ad shows, but the panel and its trigger stay: the next screen that holds it
// asks again (a failed load is often only a moment without fill).
void UINativeAds::OnNativeFail() {
  Log::Info("NATIVE ----- load fail");
  // Called directly, since Hide would skip the parts while success is false. showing is left
  // alone, so a later load that succeeds appears without another show request.
  HideParts();
  success = false;
}
