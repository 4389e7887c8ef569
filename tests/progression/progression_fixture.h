// The game fixture with handles on the progression components and a few record helpers.
#pragma once
#include <string>

#include "platform/core/game_object.h"
#include "platform/store/preference_store.h"
#include "play/player_record.h"
#include "progression/cat_animation_manager.h"
#include "progression/daily_bonus_manager.h"
#include "progression/mission_manager.h"
#include "progression/shop_manager.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"
#include "tests/support/game_fixture.h"

// Gives tests short access to the components on the game object, and reads or writes mission and
// weapon entries under PlayerRecord's keys. The accessors look the component up on each call, so
// no pointer is kept here when a test relaunches the scene. The setters touch only the store; a
// test that checks the screen has to show the menu or panel after calling them.
class ProgressionFixture : public GameFixture {
 protected:
  MissionManager* missions() const { return game()->GetComponent<MissionManager>(); }
  DailyBonusManager* daily() const { return game()->GetComponent<DailyBonusManager>(); }
  ShopManager* shop() const { return game()->GetComponent<ShopManager>(); }
  CatAnimationManager* cats() const { return game()->GetComponent<CatAnimationManager>(); }
  UIManager* ui() const { return game()->GetComponent<UIManager>(); }

  // Writes one mission slot as the record holds it.
  static void SetMission(int slot, int kind, int target, int progress, int reward,
                         const std::string& status = PlayerRecord::kNotReceive) {
    // All five entries of the slot are written, so nothing from the set drawn earlier remains in
    // it.
    PlayerPrefs::SetInt(PlayerRecord::Key(PlayerRecord::kKindMission, slot), kind);
    PlayerPrefs::SetInt(PlayerRecord::Key(PlayerRecord::kContentMission, slot), target);
    PlayerPrefs::SetInt(PlayerRecord::Key(PlayerRecord::kProgressMission, slot), progress);
    PlayerPrefs::SetInt(PlayerRecord::Key(PlayerRecord::kRewardMission, slot), reward);
    PlayerPrefs::SetString(PlayerRecord::Key(PlayerRecord::kStatusMission, slot), status);
    PlayerPrefs::Save();
  }
  int Progress(int slot) const { return PrefInt(PlayerRecord::Key(PlayerRecord::kProgressMission, slot)); }

  // Marks every weapon owned except those listed.
  static void OwnAllBut(std::initializer_list<int> unowned) {
    // Everything is marked owned first and the listed weapons are taken back afterwards, so an
    // empty list leaves all of them owned.
    for (int i = 0; i < PlayerRecord::kWeponCount; ++i)
      PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(i), PlayerRecord::kOwned);
    for (int i : unowned) PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(i), PlayerRecord::kNotOwned);
    PlayerPrefs::Save();
  }
  bool Owned(int wepon) const {
    return PrefString(PlayerRecord::WeponStatusKey(wepon)) == PlayerRecord::kOwned;
  }

  // A child of a named object by position (the faces the components switch).
  GameObject* ChildOf(const std::string& name, int index) const {
    GameObject* o = Object(name);
    if (!o) return nullptr;
    // A missing object or child gives nullptr, which ChildActive turns into false.
    Transform* t = o->transform()->GetChild(index);
    return t ? t->gameObject() : nullptr;
  }
  bool ChildActive(const std::string& name, int index) const {
    GameObject* c = ChildOf(name, index);
    return c && c->activeSelf();
  }
};
