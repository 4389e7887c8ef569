// Page snapping of the shop's weapon strip.
#include "play/drag_event.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "progression/shop_manager.h"

namespace {
struct PageBand {
  float from;  // the band holds x >= from
  DragEvent::Snap snap;
};
// Page 1 rests at -969.5, half a unit off the even spacing of the others.
constexpr PageBand kBands[] = {
    {-630.0f, {0, -315.0f}},   {-1285.0f, {1, -969.5f}},  {-1940.0f, {2, -1625.0f}},
    {-2595.0f, {3, -2280.0f}}, {-3250.0f, {4, -2935.0f}},
};
constexpr DragEvent::Snap kLastPage{5, -3590.0f};
}  // namespace

DragEvent::Snap DragEvent::SnapFor(float x) {
  if (std::isnan(x)) return kBands[0].snap;
  for (const PageBand& band : kBands)
    if (x >= band.from) return band.snap;
  return kLastPage;
}

void DragEvent::OnEndDrag(const PointerEvent& /*e*/) { SnapContent(); }

void DragEvent::SnapContent() {
  if (!content) return;
  Snap snap = SnapFor(content->anchoredPosition.x);
  Tweens::AnchorPosX(content, snap.targetX, kSnapSeconds).SetEase(Ease::OutSine);
  ShopManager::currentPage = snap.page;
  if (GameObject* central = GameObject::FindWithTag("GameController"))
    if (auto* shop = central->GetComponent<ShopManager>()) shop->UpdateWhenPageChange();
}
