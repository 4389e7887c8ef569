// The game fixture with handles on the interface: the UIManager, reaching the start menu the way a
// player does, starting a level, and reading widget state by object name.
#pragma once
#include <string>

#include "platform/core/game_object.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/player_record.h"
#include "screens/ui_manager.h"
#include "tests/support/game_fixture.h"

// Reaches the steps of UIManager that only a paid video starts.
class UIManagerProbe {
 public:
  static void PayCoinVideo(UIManager* ui) { ui->OnCoinAdsRewarded(); }
};

class ScreensFixture : public GameFixture {
 protected:
  UIManager* ui() const { return game()->GetComponent<UIManager>(); }

  // A fresh install opens on the daily bonus; claiming it leads to the start menu.
  void ToStartMenu() {
    if (!Visible("startMenu") && Visible("buttonClaim")) Tap("buttonClaim");
    ASSERT_TRUE(RunUntil([this] { return Visible("startMenu"); }, 15.0f)) << "the start menu never came up";
  }
  // From the start menu into a live stage.
  void StartLevel() {
    ToStartMenu();
    ASSERT_TRUE(Tap("Play"));
    ASSERT_TRUE(WaitUntilThrowable()) << "the first stage never became live";
  }

  // Shown as the flow shows a screen: activated (it may still be scaling in from zero).
  bool Shown(const std::string& name) const { return Active(name); }
  // The object's own active flag, whatever its parents (hidden faces inside closed panels).
  bool ActiveSelf(const std::string& name) const {
    GameObject* o = Object(name);
    return o && o->activeSelf();
  }
  Vec2 ScaleOf(const std::string& name) const {
    GameObject* o = Object(name);
    return o ? o->transform()->LocalScale() : Vec2{-1, -1};
  }
  float FillOf(const std::string& name) const {
    GameObject* o = Object(name);
    Image* image = o ? o->GetComponent<Image>() : nullptr;
    return image ? image->fillAmount : -1.0f;
  }
  bool Interactable(const std::string& name) const {
    GameObject* o = Object(name);
    Button* b = o ? o->GetComponentInChildren<Button>(true) : nullptr;
    return b && b->interactable;
  }
  // The mascot pose on show (-1 when none or several).
  int Pose() const {
    int shown = -1;
    for (int i = 0; i < 8; ++i) {
      Transform* cat = ui()->cats[static_cast<size_t>(i)];
      if (cat && cat->gameObject()->activeSelf()) {
        if (shown != -1) return -1;
        shown = i;
      }
    }
    return shown;
  }
  static void SetInt(const std::string& key, int v) {
    PlayerPrefs::SetInt(key, v);
    PlayerPrefs::Save();
  }
  static void SetString(const std::string& key, const std::string& v) {
    PlayerPrefs::SetString(key, v);
    PlayerPrefs::Save();
  }
};
