// The weapon shop: prices by tier, the reveal waves, paging, buying and selecting.
#include "progression/shop_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "play/player_record.h"
#include "progression/sound_manager.h"
#include "screens/ui_manager.h"

namespace {
// Price by page of nine; the last page stays at 2000 rather than following the 300 steps.
constexpr int kTierPrices[ShopManager::kPages] = {300, 600, 900, 1200, 1500, 2000};

// Null is accepted, so a scene reference that was left unassigned is skipped and the caller needs
// no check of its own.
void SetActive(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
// Overload for the results of GetChild, which are transforms; SetItemFaces relies on it.
void SetActive(Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
}  // namespace

// Integer division turns an index into its page: weapon 17 gives 17 / 9 = 1 and costs 600, while
// 45 to 49 give 5 and cost 2000. An index outside the table gets the last page's price instead of
// reading past the array.
int ShopManager::WeponPrice(int idWepon) {
  if (idWepon < 0 || idWepon >= kWepons) return kTierPrices[kPages - 1];
  return kTierPrices[idWepon / kPerPage];
}

int ShopManager::SelectedWepon() { return PlayerRecord::SelectedWepon(); }

// The menu grows from the scale 0 that HideShopMenu leaves behind, while ShowWeponItems runs
// beside it as a coroutine and pops the items in. GameController and UIManager are looked up on
// this same object.
void ShopManager::ShowShopMenu() {
  SetActive(tempFloor, true);
  SetActive(shopMenu, true);
  if (shopMenu) Tweens::Scale(shopMenu->transform(), 1.0f, 0.25f);
  StartCoroutine(ShowWeponItems());
  if (auto* gc = GetComponent<GameController>()) gc->ResetGameplay();
  if (auto* ui = GetComponent<UIManager>()) {
    ui->ShowCat(2);
    ui->HideStartMenu();
    ui->HideLoseMenu();
  }
}

// Child 0 is left untouched. Callers pass exactly one true flag, so an item shows a single face at
// a time. A bad index or an empty slot is ignored.
void ShopManager::SetItemFaces(int i, bool price, bool owned, bool selected) {
  GameObject* item = (i >= 0 && i < kWepons) ? weponItems[i] : nullptr;
  if (!item) return;
  SetActive(item->transform()->GetChild(1), price);
  SetActive(item->transform()->GetChild(2), owned);
  SetActive(item->transform()->GetChild(3), selected);
}

// Each wave reveals the same position on every page at once, so whichever page is in view fills
// item by item. Wave 0 shows weapons 0, 9, 18, 27, 36 and 45. The last page holds only 45 to 49,
// so from wave 5 on its index reaches 50 and is skipped.
Routine ShopManager::ShowWeponItems() {
  const int n = kWepons;
  for (int s = 0; s < kPerPage; ++s) {
    // Read for each wave: the player may choose another weapon while the items pop in.
    const int selected = SelectedWepon();
    for (int p = 0; p <= n / kPerPage; ++p) {
      const int i = s + kPerPage * p;
      if (i >= n || !weponItems[i]) continue;
      Tweens::Scale(weponItems[i]->transform(), 1.0f, 0.1f);
      const std::string status = PlayerPrefs::GetString(PlayerRecord::WeponStatusKey(i));
      // The unowned test comes first, so a weapon without ownership shows its price even if it is
      // the selected index.
      if (status == PlayerRecord::kNotOwned)
        SetItemFaces(i, true, false, false);
      else if (i == selected)
        SetItemFaces(i, false, false, true);
      else
        SetItemFaces(i, false, true, false);
    }
    // Nine waves at the default 0.04 take about 0.36 seconds, counted in real time so that a
    // changed time scale does not stretch them.
    co_await WaitForSecondsRealtime{timeItemAnim};
  }
}

void ShopManager::HideWeponItems() {
  for (GameObject* item : weponItems) {
    if (!item) continue;
    // Running tweens go first, because a pop-in still in progress would write its own scale over
    // the zero.
    Tweens::KillAll(item);
    item->transform()->SetLocalScale({0.0f, 0.0f});
  }
}

void ShopManager::HideShopMenu() {
  SetActive(tempFloor, false);
  HideWeponItems();
  if (shopMenu) {
    Tweens::KillAll(shopMenu);
    shopMenu->transform()->SetLocalScale({0.0f, 0.0f});
  }
  SetActive(shopMenu, false);
}

// On the last page the index stays put but the tween still runs, which brings a strip dragged out
// of place back to its page. Going from page 1 to 2 moves the container to -315 - 1310 = -1625.
void ShopManager::NextPage() {
  if (currentPage <= kPages - 2) ++currentPage;
  if (container) Tweens::AnchorPosX(container, PageX(currentPage), 0.3f).SetEase(Ease::OutBack);
  UpdateWhenPageChange();
}

void ShopManager::PrevPage() {
  if (currentPage > 0) --currentPage;
  if (container) Tweens::AnchorPosX(container, PageX(currentPage), 0.3f).SetEase(Ease::OutBack);
  UpdateWhenPageChange();
}

void ShopManager::UpdateWhenPageChange() {
  if (currentPage < 0 || currentPage >= kPages) {
    // The drag handler writes the page too; keep a stray value from lighting no dot at all.
    Log::Error("ShopManager: page " + std::to_string(currentPage) +
               " is outside 0-5; showing the nearest page");
    currentPage = currentPage < 0 ? 0 : kPages - 1;
  }
  // The page is in range from here on. The last page hides the next button, page 0 hides the
  // previous one, and pages 1 to 4 show both.
  if (currentPage == kPages - 1) {
    SetActive(btnNextPage, false);
    SetActive(btnPrevPage, true);
  } else {
    SetActive(btnPrevPage, currentPage != 0);
    SetActive(btnNextPage, true);
  }
  for (int k = 0; k < kPages; ++k) {
    SetActive(pageOrderOn[k], k == currentPage);
    SetActive(pageOrderOff[k], k != currentPage);
  }
}

// One tap handler for both cases: an unowned weapon goes to BuyWepon, which calls back here once
// the weapon is owned, and that second pass does the selecting.
void ShopManager::SelectWepon(int id) {
  if (SoundManager::Instance) SoundManager::Instance->PlayButtonSound();
  if (id < 0 || id >= kWepons) {
    Log::Error("ShopManager: no weapon " + std::to_string(id) + " (the shop sells 0-49)");
    return;
  }
  const int previous = SelectedWepon();
  // Leaves early only if the stored number agrees too; when SelectedWepon reports something other
  // than what is stored, the tap carries on and writes the number.
  if (id == previous && PlayerPrefs::GetInt(PlayerRecord::kWepon) == previous) return;
  const std::string status = PlayerPrefs::GetString(PlayerRecord::WeponStatusKey(id));
  if (status == PlayerRecord::kNotOwned) {
    BuyWepon(id);
    return;
  }
  if (status != PlayerRecord::kOwned) return;
  // The old item is reset before the new one is marked, so when both are the same weapon the
  // selected mark, set last, wins.
  SetItemFaces(previous, false, true, false);
  PlayerPrefs::SetInt(PlayerRecord::kWepon, id);
  PlayerPrefs::Save();
  SetItemFaces(id, false, false, true);
}

// Ownership is not checked here: the price is charged whatever the status, so callers must have
// found the weapon unowned first, as SelectWepon does. Coins equal to the price are enough and
// leave a balance of 0.
void ShopManager::BuyWepon(int idWepon) {
  if (idWepon < 0 || idWepon >= kWepons) return;
  const int price = WeponPrice(idWepon);
  const int coins = PlayerPrefs::GetInt(PlayerRecord::kCoins);
  auto* ui = GetComponent<UIManager>();
  if (coins < price) {
    ShowInform("You do not have enough coins !");
    // An earlier purchase may have left the icon visible in the same panel.
    if (iconNewWepon) iconNewWepon->gameObject()->SetActive(false);
    return;
  }
  PlayerPrefs::SetInt(PlayerRecord::kCoins, coins - price);
  ShowInform("new wepon !");
  if (iconNewWepon) {
    iconNewWepon->gameObject()->SetActive(true);
    if (ui && idWepon < static_cast<int>(ui->weponSprites.size()))
      iconNewWepon->sprite = ui->weponSprites[idWepon];
  }
  if (effect) Tweens::Scale(effect->transform(), 1.0f, 0.15f);
  if (ui) ui->ShowCat(4);
  // Ownership must be stored before SelectWepon runs, since that reads the status again and would
  // come back here to charge a second time. The one Save covers both the reduced coins and the new
  // status.
  PlayerPrefs::SetString(PlayerRecord::WeponStatusKey(idWepon), PlayerRecord::kOwned);
  PlayerPrefs::Save();
  SelectWepon(idWepon);
  if (ui) ui->UpdateCoin(0);
}

void ShopManager::ShowInform(const std::string& content) {
  SetActive(informPanel, true);
  if (!inform) return;
  if (auto* text = inform->GetComponentInChildren<Text>(true)) text->text = content;
  Tweens::Scale(inform->transform(), 1.0f, 0.2f);
  inform->SetActive(true);
}

void ShopManager::CloseInform() {
  if (effect) {
    Tweens::KillAll(effect);
    effect->transform()->SetLocalScale({0.0f, 0.0f});
  }
  if (auto* ui = GetComponent<UIManager>()) ui->ShowCat(2);
  if (inform) {
    Tweens::Scale(inform->transform(), 0.0f, 0.2f);
    inform->SetActive(false);
  }
  SetActive(informPanel, false);
}

bool ShopManager::CheckEnoughToBuy() {
  const int coins = PlayerPrefs::GetInt(PlayerRecord::kCoins);
  if (coins >= kTierPrices[kPages - 1]) return true;
  // With 650 coins, an unowned weapon from 0 to 17 gives true, while 18 and above cost at least
  // 900.
  for (int i = 0; i < kWepons; ++i) {
    if (PlayerPrefs::GetString(PlayerRecord::WeponStatusKey(i)) == PlayerRecord::kNotOwned &&
        coins >= WeponPrice(i))
      return true;
  }
  return false;
}
