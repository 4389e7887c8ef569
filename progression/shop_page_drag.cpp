// The shop strip under the finger: screen pixels become strip units through the canvas and view scales.
#include "progression/shop_page_drag.h"

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "progression/shop_manager.h"

void ShopPageDrag::OnDrag(const PointerEvent& e) {
  if (!content) return;
  const Canvas* canvas = GetComponentInParent<Canvas>();
  const float canvasPerPixel = canvas ? canvas->ScaleFactor() : 1.0f;
  const float viewScale = transform()->LossyScale().x;
  if (viewScale <= 0.0f) return;  // the shop is still closed (scale 0)
  // A paging motion still running would fight the finger.
  Tweens::KillAll(content->gameObject());
  const float x = content->anchoredPosition.x + e.delta.x * canvasPerPixel / viewScale;
  content->anchoredPosition.x =
      Mathf::Clamp(x, ShopManager::PageX(ShopManager::kPages - 1) - slack, ShopManager::PageX(0) + slack);
}
