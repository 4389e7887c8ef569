// The screen table, and which of its screens is in front.
#include "screens/screen_table.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widget_visibility.h"
#include "progression/mission_manager.h"
#include "progression/shop_manager.h"

namespace {

using A = std::vector<std::string>;

// The shop's items in page order, then its page arrows and its close button.
A ShopFocus() {
  A names;
  for (int i = 0; i < ShopManager::kWepons; ++i) names.push_back("weponItems" + std::to_string(i));
  for (const char* n : {"btnPrevPage", "btnNextPage", "buttonCloseShop"}) names.emplace_back(n);
  return names;
}

// Each mission row's CLAIM (or GO while not done), top to bottom, then the close button.
A MissionFocus() {
  A names{"buttonCloseMissions"};
  for (int slot = 0; slot < MissionManager::kSlots; ++slot) {
    names.push_back("claimButtons" + std::to_string(slot));
    names.push_back("buttonGo" + std::to_string(slot));
  }
  return names;
}

std::vector<ScreenRow> BuildTable() {
  const std::string throwTap(ScreenAction::kThrow), pause(ScreenAction::kPause),
      closeGift(ScreenAction::kCloseGift), closeReward(ScreenAction::kCloseReward),
      closeSettings(ScreenAction::kCloseSettings), askQuit(ScreenAction::kAskQuit);
  return {
      // The promotion video's canvas (150) and the ads' (100) lie over everything.
      {"promotion video",
       "promoVideo",
       "",
       {},
       {"btnClosePromoVideo"},
       {"btnPromoVideoStore", "btnClosePromoVideo"}},
      {"rewarded ad", "adRewarded", "", {}, {"adClose"}, {"adSkip", "adClose"}},
      {"interstitial ad", "adInterstitial", "", {}, {"adClose"}, {"adInstall", "adClose"}},
      // The pause canvas (20).
      // A stray Space or Return stays in the game; quitting takes the focus on QUIT.
      {"quit question", "quitConfirm", "", {"buttonStay"}, {"buttonStay"}, {"buttonStay", "buttonQuit"}},
      // Space, the throw key, never lets a paused level go on by itself: P, Escape or RESUME do.
      {"pause card", "pauseCard", "", {}, {"buttonResume"}, {"buttonResume"}},
      // The overlay canvas (10): the reward panels close themselves after a while, or at once.
      {"gift", "giftPanel", "", {closeGift}, {closeGift}, {}},
      {"coin video reward", "coinAdsPanel", "", {}, {}, {}},  // counting in: nothing to press
      // The game's canvas.
      {"shop message",
       "informPanel",
       "",
       {"buttonCloseInform"},
       {"buttonCloseInform"},
       {"buttonCloseInform"}},
      {"daily reward box", "inform", "Canvas", {closeReward}, {closeReward}, {}},
      {"rate panel", "ratePanel", "", {"btnRate"}, {"buttonCloseRate"}, {"btnRate", "buttonCloseRate"}},
      {"shop", "shopMenu", "", {}, {"buttonCloseShop"}, ShopFocus()},
      {"missions", "mission", "", {}, {"buttonCloseMissions"}, MissionFocus()},
      // No way out but the claim, which costs nothing: the way back claims too.
      {"daily bonus", "dailyBonus", "", {"buttonClaim"}, {"buttonClaim"}, {"buttonClaim", "buttonWatchAds"}},
      {"wheel",
       "spinUI",
       "",
       {"buttonSpin", "buttonNext"},
       {"buttonNext"},
       {"buttonSpin", "buttonWatchVideo", "buttonNext"}},
      {"win menu",
       "winMenu",
       "",
       {"buttonNextLevel"},
       {"btnToSpin"},
       {"buttonCrossPromotionBannerWin", "buttonCrossPromotionWin", "btnToSpin", "buttonNextLevel"}},
      {"lose menu",
       "loseMenu",
       "",
       {"btnContinue"},
       {"btnMenu"},
       {"buttonCrossPromotionBannerLose", "buttonCrossPromotionLose", "btnMenu", "btnContinue"}},
      {"continue offer",
       "countDownMenu",
       "",
       {"buttonContinueVideo"},
       {"btnSkip"},
       {"buttonContinueVideo", "buttonContinueCoins", "btnSkip"}},
      {"settings",
       "soundPanel",
       "",
       {throwTap},
       {closeSettings},
       {"buttonSettings", "buttonSoundOn", "buttonSoundOff", "buttonVibrateOn", "buttonVibrateOff",
        "buttonLanguage", "buttonCrossPromotionBannerSetting"}},
      {"start menu",
       "startMenu",
       "",
       {throwTap},
       {askQuit},
       {"buttonSettings", "buttonCrossPromotion", "btnAdsCoin", "buttonGift", "btnMoregames", "buttonShop",
        "buttonMissions"}},
      {"stage", "infoGameplay", "", {throwTap}, {pause}, {}},
  };
}

// Of the objects named as the row's root, the shown one (under the row's parent when it names
// one) drawn in front.
GameObject* ShownRoot(const ScreenRow& row, const std::vector<GameObject*>& named) {
  GameObject* best = nullptr;
  for (GameObject* o : named) {
    if (!row.parent.empty()) {
      const Transform* up = o->transform()->Parent();
      if (!up || up->gameObject()->name != row.parent) continue;
    }
    if (IsVisible(o)) best = o;  // later in scene order draws over earlier
  }
  return best;
}

int CanvasOrder(const GameObject* o) {
  const Canvas* canvas = o->GetComponentInParent<Canvas>();
  return canvas ? canvas->sortingOrder : 0;
}

bool Pressable(const GameObject* o) {
  const Button* button = o ? o->GetComponent<Button>() : nullptr;
  return button && button->interactable;
}

}  // namespace

const std::vector<ScreenRow>& ScreenTable() {
  static const std::vector<ScreenRow> table = BuildTable();
  return table;
}

const ScreenRow* FrontScreen() {
  std::vector<std::string> roots;
  for (const ScreenRow& row : ScreenTable()) roots.push_back(row.root);
  const auto named = FindAllNamed(roots);
  const ScreenRow* front = nullptr;
  int frontOrder = 0;
  for (const ScreenRow& row : ScreenTable()) {
    GameObject* root = ShownRoot(row, named.at(row.root));
    if (!root) continue;
    const int order = CanvasOrder(root);
    if (!front || order > frontOrder) {
      front = &row;
      frontOrder = order;
    }
  }
  return front;
}

GameObject* ScreenRoot(const ScreenRow& row) { return ShownRoot(row, FindAllNamed(row.root)); }

GameObject* PressableButton(const std::string& name) {
  GameObject* o = FrontMostVisible(name);
  return Pressable(o) ? o : nullptr;
}

std::vector<GameObject*> PressableButtons(const std::vector<std::string>& names) {
  const auto named = FindAllNamed(names);
  std::vector<GameObject*> found;
  for (const std::string& name : names)
    if (GameObject* o = FrontMostVisibleOf(named.at(name)); Pressable(o)) found.push_back(o);
  return found;
}

std::string FirstPressable(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (ScreenAction::Is(name) || PressableButton(name)) return name;
  return "";
}
