// The focus ring over the buttons the screen table lists for the screen in front.
#include "screens/screen_focus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_visibility.h"
#include "screens/screen_table.h"

namespace {

constexpr float kRingMargin = 18.0f;  // canvas units round the button

// The row's buttons a player can press now and sees on the screen (the shop's other pages lie
// beside it, off the screen), in reading order.
std::vector<GameObject*> Candidates(const ScreenRow& row) {
  std::vector<GameObject*> found = PressableButtons(row.focus);
  std::erase_if(found, [](const GameObject* o) {
    const Vec2 at = TapPointOf(*o);
    return at.x < 0 || at.y < 0 || at.x > Screen::width || at.y > Screen::height;
  });
  return found;
}

Vec2 CentreOf(const GameObject* o) { return TapPointOf(*o); }

}  // namespace

void ScreenFocus::Start() {
  // The pause card's button takes the focus while play stands still.
  Engine::Get().RunWhilePlayPaused(this);
}

bool ScreenFocus::Settle() {
  const ScreenRow* front = FrontScreen();
  if (!front) return false;
  const std::vector<GameObject*> buttons = Candidates(*front);
  if (buttons.empty()) return false;
  if (front == screen_ && focused_ &&
      std::find(buttons.begin(), buttons.end(), focused_.Get()) != buttons.end())
    return true;
  screen_ = front;
  focused_ = buttons.front();
  const std::string byDefault = FirstPressable(front->defaults);
  for (GameObject* o : buttons)
    if (o->name == byDefault) focused_ = o;
  return true;
}

void ScreenFocus::Step(int step) {
  const bool wasShowing = showing_;
  showing_ = true;
  if (!Settle() || !wasShowing) return;  // the first move only shows where the focus is
  const std::vector<GameObject*> buttons = Candidates(*screen_);
  const auto at = std::find(buttons.begin(), buttons.end(), focused_.Get());
  const int n = static_cast<int>(buttons.size());
  const int index = static_cast<int>(at - buttons.begin());
  focused_ = buttons[static_cast<size_t>(((index + step) % n + n) % n)];
}

void ScreenFocus::Move(Vec2 direction) {
  const bool wasShowing = showing_;
  showing_ = true;
  if (!Settle() || !wasShowing) return;
  const Vec2 from = CentreOf(focused_.Get());
  GameObject* best = nullptr;
  float bestCost = 0;
  for (GameObject* o : Candidates(*screen_)) {
    if (o == focused_.Get()) continue;
    const Vec2 d = CentreOf(o) - from;
    const float ahead = d.x * direction.x + d.y * direction.y;
    if (ahead <= 0.5f) continue;
    const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    // Straight ahead wins over nearer but far to the side.
    const float cost = ahead + 2.0f * aside;
    if (!best || cost < bestCost) {
      best = o;
      bestCost = cost;
    }
  }
  if (best) focused_ = best;
}

GameObject* ScreenFocus::Focused() {
  if (!showing_ || !Settle()) return nullptr;
  return focused_.Get();
}

void ScreenFocus::Update() {
  // A pointer takes over from the keys.
  if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) showing_ = false;
}

void ScreenFocus::LateUpdate() {
  if (!ring) return;
  GameObject* on = Focused();
  const auto* rect = on ? dynamic_cast<const RectTransform*>(on->transform()) : nullptr;
  ring->gameObject()->SetActive(rect != nullptr);
  if (!rect) return;
  const Rect r = rect->CanvasRect();
  ring->anchoredPosition = r.Center();
  ring->sizeDelta = {r.width + 2 * kRingMargin, r.height + 2 * kRingMargin};
}
