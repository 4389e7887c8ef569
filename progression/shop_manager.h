// The weapon shop: 50 weapons on six pages, buying with coins and selecting the thrown weapon.
#pragma once
#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/run_local.h"

class GameObject;
class RectTransform;
class Image;

class ShopManager : public ComponentOf<ShopManager> {
 public:
  static constexpr int kWepons = 50;
  static constexpr int kPages = 6;
  static constexpr int kPerPage = 9;

  // The page shown, 0 to 5; one value for the whole program, also written by the shop's drag.
  static inline RunLocal<int> currentPage{0};
  // Pause between the reveal waves of the item widgets, seconds of real time.
  float timeItemAnim = 0.04f;

  // Scene references (set by the scene; valid for the scene's lifetime).
  GameObject* shopMenu = nullptr;
  GameObject* tempFloor = nullptr;
  RectTransform* container = nullptr;  // page p in view at anchored x = -315 - 655 p
  // Item widgets by weapon index. Children: 1 price face, 2 owned face, 3 selected mark.
  std::array<GameObject*, kWepons> weponItems{};
  GameObject* btnNextPage = nullptr;
  GameObject* btnPrevPage = nullptr;
  std::array<GameObject*, kPages> pageOrderOn{};
  std::array<GameObject*, kPages> pageOrderOff{};
  GameObject* informPanel = nullptr;
  GameObject* inform = nullptr;  // a text among its children
  Image* iconNewWepon = nullptr;
  GameObject* effect = nullptr;

  // Opens the shop over the start menu or the lose menu.
  void ShowShopMenu();
  void HideShopMenu();
  // Selects an owned weapon or tries to buy an unowned one.
  void SelectWepon(int id);
  void BuyWepon(int idWepon);
  void CloseInform();
  void NextPage();
  void PrevPage();
  // Refreshes the paging buttons and the page dots for currentPage.
  void UpdateWhenPageChange();
  // True when the coins buy some unowned weapon.
  bool CheckEnoughToBuy();

  // The price in coins of a weapon index (0 to 49).
  static int WeponPrice(int idWepon);
  // Anchored x of the container with page `page` in view.
  static float PageX(int page) { return -315.0f - 655.0f * static_cast<float>(page); }

  Routine ShowWeponItems();
  void HideWeponItems();
  void ShowInform(const std::string& content);

 private:
  void SetItemFaces(int i, bool price, bool owned, bool selected);
  static int SelectedWepon();
};
