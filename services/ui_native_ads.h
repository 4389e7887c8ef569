// A native ad panel made of the game's own widgets, filled from the mediation's native ad and
// driven by the bridge's show, hide and load-by-id callbacks.
#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/run_local.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/services/native_ads_model.h"

class UINativeAds : public ComponentOf<UINativeAds> {
 public:
  static inline RunLocal<UINativeAds*> instance{nullptr};  // never set; kept for scenes that name it

  int idNative = 0;
  bool isBannerShape = false;
  GameObject* registerIconObject = nullptr;
  GameObject* registerMainImgObject = nullptr;
  GameObject* registerCallActionObject = nullptr;
  Text* header = nullptr;
  Text* body = nullptr;
  Text* txtAction = nullptr;
  RawImage* icon = nullptr;
  RawImage* mainImg = nullptr;
  RawImage* adChoiceRawImg = nullptr;  // optional
  RawImage* actionImg = nullptr;
  GameObject* adsIcon = nullptr;
  GameObject* adsChoice = nullptr;
  GameObject* bg = nullptr;
  GameObject* objectShowWhenFail = nullptr;
  float maxWidth = 200;
  float maxHeght = 200;
  bool success = false;
  bool showing = false;
  bool isDondestroy = false;

  void Start() override;
  void LoadNative(int id);
  void ShowNative();
  void Hide();
  void OnNativeDone(const Tolvane::Services::NativeAdsModel& model);
  void OnNativeFail();

 private:
  void HideParts();  // deactivates every direct child (the panel's visible parts)
};
