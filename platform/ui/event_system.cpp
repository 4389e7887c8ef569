// The event system: raycasts the canvases front to back and turns this frame's pointer (the first
// touch, or the left mouse button) into down, up, click, drag and end-drag events on widgets.
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "platform/core/run_context.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widget_geometry.h"

namespace {

// Pixels the pointer must travel from the press before it counts as a drag.
constexpr float kDragThreshold = 10.0f;
constexpr int kMousePointer = -1;

struct PointerState {
  bool tracking = false;
  int pointerId = kMousePointer;
  Ref<GameObject> press{};  // receives up and click
  Ref<GameObject> drag{};   // receives drag and end drag once the pointer has travelled
  bool dragging = false;
  Vec2 pressPosition;
  Vec2 lastPosition;
};
PointerState& State() { return RunContext::Get<PointerState>(); }

// Kept past the press's end, for LastPressed/LastClicked.
struct PressRecord {
  Ref<GameObject> pressed{};
  Ref<GameObject> clicked{};
  int presses = 0;
};
PressRecord& Record() { return RunContext::Get<PressRecord>(); }

void CollectCanvases(GameObject* object, std::vector<Canvas*>& out) {
  if (!object->activeSelf()) return;
  if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->enabled()) {
    out.push_back(canvas);
    return;  // canvases inside it are part of its tree
  }
  for (auto& child : object->transform()->OwnedChildren()) CollectCanvases(child.get(), out);
}

bool IsTarget(const GameObject* object) {
  for (auto* graphic : object->GetComponents<Graphic>())
    if (graphic->enabled() && graphic->raycastTarget) return true;
  return false;
}

void CollectHits(GameObject* object, Vec2 point, std::vector<GameObject*>& hits) {
  if (!object->activeSelf()) return;
  if (IsTarget(object) && WidgetContains(object, point)) hits.push_back(object);
  for (auto& child : object->transform()->OwnedChildren()) CollectHits(child.get(), point, hits);
}

template <class Wants>
GameObject* NearestHandler(GameObject* object, Wants wants) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->Parent()) {
    for (auto& component : t->gameObject()->Components())
      if (component->isActiveAndEnabled() && wants(*component)) return t->gameObject();
  }
  return nullptr;
}
bool WantsPointer(const Component& c) { return c.HandlesPointer(); }
bool WantsDrag(const Component& c) { return c.HandlesDrag(); }

// Calls `send` on each handler of the object; the list is copied first because a handler may add
// components, and each call re-checks that the object is still alive and active.
template <class Wants, class Send>
void Deliver(const Ref<GameObject>& target, Wants wants, Send send) {
  GameObject* object = target.Get();
  if (!object) return;
  std::vector<Ref<Component>> handlers;
  for (auto& component : object->Components())
    if (wants(*component)) handlers.emplace_back(component.get());
  for (auto& handler : handlers) {
    Component* c = handler.Get();
    if (c && target.Get() && c->isActiveAndEnabled()) send(*c);
  }
}

PointerEvent MakeEvent(Vec2 position, Vec2 delta) {
  return {.position = position,
          .pressPosition = State().pressPosition,
          .delta = delta,
          .pointerId = State().pointerId,
          .pointerPress = State().press.Get()};
}

void Press(int pointerId, Vec2 position) {
  State() = PointerState{
      .tracking = true, .pointerId = pointerId, .pressPosition = position, .lastPosition = position};
  const auto hits = EventSystem::RaycastAll(position);
  GameObject* front = hits.empty() ? nullptr : hits.front();
  State().press = NearestHandler(front, WantsPointer);
  State().drag = NearestHandler(front, WantsDrag);
  Record().pressed = State().press;
  Record().clicked = nullptr;
  ++Record().presses;
  const PointerEvent e = MakeEvent(position, {0, 0});
  Deliver(State().press, WantsPointer, [&](Component& c) { c.OnPointerDown(e); });
}

void Move(Vec2 position) {
  const Vec2 delta = position - State().lastPosition;
  State().lastPosition = position;
  if (!State().dragging && State().drag && (position - State().pressPosition).Length() > kDragThreshold) {
    State().dragging = true;
    // A drag taken by a parent strip ends the press on the widget under it without a click.
    if (State().press.Get() != State().drag.Get()) {
      const PointerEvent e = MakeEvent(position, delta);
      Deliver(State().press, WantsPointer, [&](Component& c) { c.OnPointerUp(e); });
      State().press = nullptr;
    }
  }
  if (State().dragging && (delta.x != 0 || delta.y != 0)) {
    const PointerEvent e = MakeEvent(position, delta);
    Deliver(State().drag, WantsDrag, [&](Component& c) { c.OnDrag(e); });
  }
}

void Release(Vec2 position) {
  Move(position);
  const PointerEvent e = MakeEvent(position, {0, 0});
  const Ref<GameObject> press = State().press;
  Deliver(press, WantsPointer, [&](Component& c) { c.OnPointerUp(e); });
  if (press) {
    const auto hits = EventSystem::RaycastAll(position);
    GameObject* under = NearestHandler(hits.empty() ? nullptr : hits.front(), WantsPointer);
    if (under == press.Get()) {
      Record().clicked = press;
      Deliver(press, WantsPointer, [&](Component& c) { c.OnPointerClick(e); });
    }
  }
  if (State().dragging) Deliver(State().drag, WantsDrag, [&](Component& c) { c.OnEndDrag(e); });
  State() = PointerState{};
}

void ProcessTouches() {
  if (State().tracking && State().pointerId != kMousePointer) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch t = Input::GetTouch(i);
      if (t.fingerId != State().pointerId) continue;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
        Release(t.position);
      else
        Move(t.position);
      return;
    }
    Release(State().lastPosition);  // the finger vanished without an end
    return;
  }
  if (State().tracking) return;  // the mouse holds the pointer
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase != TouchPhase::Began) continue;
    Press(t.fingerId, t.position);
    return;
  }
}

void ProcessMouse() {
  const Vec2 position = Input::mousePosition();
  if (!State().tracking && Input::GetMouseButtonDown(0)) Press(kMousePointer, position);
  if (!State().tracking || State().pointerId != kMousePointer) return;
  if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0))
    Release(position);
  else
    Move(position);
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 screenPoint) {
  std::vector<GameObject*> hits;
  Scene* scene = SceneManager::ActiveScene();
  if (!scene) return hits;
  std::vector<Canvas*> canvases;
  for (auto& root : scene->Roots()) CollectCanvases(root.get(), canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* canvas : canvases) {
    canvas->FitToScreen();
    CollectHits(canvas->gameObject(), screenPoint, hits);
  }
  std::reverse(hits.begin(), hits.end());  // the last drawn is in front
  return hits;
}

void EventSystem::Process() {
  if (Input::touchCount() > 0 || (State().tracking && State().pointerId != kMousePointer))
    ProcessTouches();
  else
    ProcessMouse();
}

void EventSystem::Reset() { State() = PointerState{}; }

void EventSystem::CancelPointer() {
  if (!State().tracking) return;
  const Ref<GameObject> press = State().press;
  const PointerEvent e = MakeEvent(State().lastPosition, {0, 0});
  State() = PointerState{};
  Deliver(press, WantsPointer, [&](Component& c) { c.OnPointerUp(e); });
}

GameObject* EventSystem::LastPressed() { return Record().pressed.Get(); }
GameObject* EventSystem::LastClicked() { return Record().clicked.Get(); }
int EventSystem::Presses() { return Record().presses; }
void EventSystem::TookPress(GameObject* taker) {
  Record().pressed = taker;
  Record().clicked = taker;
}
