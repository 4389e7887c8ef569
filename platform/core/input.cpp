// Input state per frame from queued events, and the conversions between world, screen and canvas.
// Each button, key and finger changes at most once per frame: an event that would undo this
// frame's change (a release in the same frame as the press) waits, with everything queued after
// it, for the next frame, so a quick tap is always seen as a press and then a release.
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <variant>

#include "platform/core/game_object.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"

namespace {
constexpr int kButtons = 8;

struct MouseButtonEvent {
  int button;
  bool down;
  Vec2 pos;
};
struct MouseMoveEvent {
  Vec2 pos;
};
struct TouchEvent {
  int finger;
  TouchPhase phase;
  Vec2 pos;
};
struct KeyEvent {
  std::string key;
  bool down;
};
struct WheelEvent {
  float notches;
};
using Event = std::variant<MouseButtonEvent, MouseMoveEvent, TouchEvent, KeyEvent, WheelEvent>;

std::deque<Event> gQueue;
bool gHeld[kButtons] = {};
bool gDown[kButtons] = {};
bool gUp[kButtons] = {};
Vec2 gMouse;
float gWheel = 0.0f;
std::vector<Touch> gTouches;
std::set<std::string> gKeysHeld, gKeysDown, gKeysUp;
bool gAny = false;  // this frame read an event, or something is held

bool ValidButton(int b) { return b >= 0 && b < kButtons; }

Touch* FindTouch(int finger) {
  for (auto& t : gTouches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

// Applies one event; false when it must wait for the next frame.
bool Apply(const Event& e, std::set<int>& changedFingers) {
  if (auto* m = std::get_if<MouseButtonEvent>(&e)) {
    if (!ValidButton(m->button)) return true;
    if (gDown[m->button] || gUp[m->button]) return false;
    gMouse = m->pos;
    if (m->down == gHeld[m->button]) return true;  // repeated press or release: nothing changes
    gHeld[m->button] = m->down;
    (m->down ? gDown : gUp)[m->button] = true;
    return true;
  }
  if (auto* w = std::get_if<WheelEvent>(&e)) {
    gWheel += w->notches;  // turns within one frame add up
    return true;
  }
  if (auto* mv = std::get_if<MouseMoveEvent>(&e)) {
    gMouse = mv->pos;
    return true;
  }
  if (auto* k = std::get_if<KeyEvent>(&e)) {
    if (gKeysDown.count(k->key) || gKeysUp.count(k->key)) return false;
    const bool held = gKeysHeld.count(k->key) > 0;
    if (k->down == held) return true;
    if (k->down) {
      gKeysHeld.insert(k->key);
      gKeysDown.insert(k->key);
    } else {
      gKeysHeld.erase(k->key);
      gKeysUp.insert(k->key);
    }
    return true;
  }
  const auto& t = std::get<TouchEvent>(e);
  Touch* cur = FindTouch(t.finger);
  if (t.phase == TouchPhase::Began) {
    if (cur) return false;  // the finger's previous touch has not ended yet (or ended this frame)
    gTouches.push_back({t.finger, t.pos, TouchPhase::Began});
    changedFingers.insert(t.finger);
    return true;
  }
  if (!cur) return true;  // a move or end for a touch never begun: nothing to update
  if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
    if (cur->phase == TouchPhase::Ended || cur->phase == TouchPhase::Canceled) return false;
    cur->position = t.pos;
    if (cur->phase != TouchPhase::Began && t.phase == TouchPhase::Moved) cur->phase = TouchPhase::Moved;
    return true;
  }
  // Ended or Canceled: a touch that began this frame shows Began first.
  if (changedFingers.count(t.finger) && cur->phase == TouchPhase::Began) return false;
  cur->position = t.pos;
  cur->phase = t.phase;
  changedFingers.insert(t.finger);
  return true;
}
}  // namespace

void Input::BeginFrame() {
  std::fill(std::begin(gDown), std::end(gDown), false);
  std::fill(std::begin(gUp), std::end(gUp), false);
  gKeysDown.clear();
  gKeysUp.clear();
  gWheel = 0.0f;
  std::erase_if(gTouches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : gTouches) t.phase = TouchPhase::Stationary;

  std::set<int> changedFingers;
  gAny = !gQueue.empty();
  while (!gQueue.empty()) {
    if (!Apply(gQueue.front(), changedFingers)) break;
    gQueue.pop_front();
  }
  gAny = gAny || !gTouches.empty() || !gKeysHeld.empty() ||
         std::find(std::begin(gHeld), std::end(gHeld), true) != std::end(gHeld);
}

bool Input::AnyThisFrame() { return gAny; }

void Input::Reset() {
  gQueue.clear();
  gAny = false;
  std::fill(std::begin(gHeld), std::end(gHeld), false);
  std::fill(std::begin(gDown), std::end(gDown), false);
  std::fill(std::begin(gUp), std::end(gUp), false);
  gMouse = {};
  gWheel = 0.0f;
  gTouches.clear();
  gKeysHeld.clear();
  gKeysDown.clear();
  gKeysUp.clear();
}

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && gDown[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && gHeld[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && gUp[button]; }
Vec2 Input::mousePosition() { return gMouse; }
float Input::mouseScrollDelta() { return gWheel; }
int Input::touchCount() { return static_cast<int>(gTouches.size()); }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    Log::Error("GetTouch(" + std::to_string(index) + ") with " + std::to_string(touchCount()) +
               " touches; check touchCount first");
    return {};
  }
  return gTouches[index];
}

bool Input::GetKeyDown(const std::string& key) { return gKeysDown.count(key) > 0; }
bool Input::GetKey(const std::string& key) { return gKeysHeld.count(key) > 0; }

void Input::QueueMouse(int button, bool down, Vec2 screenPos) {
  gQueue.push_back(MouseButtonEvent{button, down, screenPos});
}
void Input::QueueMouseMove(Vec2 screenPos) { gQueue.push_back(MouseMoveEvent{screenPos}); }
void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPos) {
  gQueue.push_back(TouchEvent{fingerId, phase, screenPos});
}
void Input::QueueKey(const std::string& key, bool down) { gQueue.push_back(KeyEvent{key, down}); }
void Input::QueueWheel(float notches) { gQueue.push_back(WheelEvent{notches}); }

// ---- Camera ----
namespace {
Vec2 ScreenCentre() { return {Screen::width * 0.5f, Screen::height * 0.5f}; }

float PixelsPerUnit() {
  const float size = Camera::orthographicSize > 0 ? Camera::orthographicSize : 5.0f;
  return static_cast<float>(Screen::height) / (2.0f * size);
}

// The canvas scaler the conversions follow: the first one on an active object. While there is
// none, looked up again only when a frame has passed or components were added.
struct ScalerSearch {
  Ref<CanvasScaler> cached;
  int searchedFrame = -1;
  size_t searchedCount = 0;
};
const CanvasScaler* ActiveScaler() {
  ScalerSearch& search = RunContext::Get<ScalerSearch>();
  Ref<CanvasScaler>& cached = search.cached;
  int& searchedFrame = search.searchedFrame;
  size_t& searchedCount = search.searchedCount;
  if (CanvasScaler* c = cached.Get(); c && c->gameObject() && c->gameObject()->activeInHierarchy()) return c;
  if (searchedFrame == Time::frameCount && searchedCount == Lifecycle::Size()) return nullptr;
  searchedFrame = Time::frameCount;
  searchedCount = Lifecycle::Size();
  cached = nullptr;
  for (size_t i = 0, n = Lifecycle::Size(); i < n; ++i) {
    auto* s = dynamic_cast<CanvasScaler*>(Lifecycle::At(i));
    if (s && s->gameObject() && s->gameObject()->activeInHierarchy()) {
      cached = s;
      return s;
    }
  }
  return nullptr;
}
}  // namespace

float Camera::CanvasScaleFor(Vec2 referenceResolution, float matchWidthOrHeight) {
  if (Screen::width <= 0 || Screen::height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1.0f;
  // Pixels per canvas unit is a log-blend of the width ratio and the height ratio.
  const float logW = std::log2(Screen::width / referenceResolution.x);
  const float logH = std::log2(Screen::height / referenceResolution.y);
  const float pixelsPerUnit = std::exp2(Mathf::Lerp(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
  return 1.0f / pixelsPerUnit;
}

float Camera::CanvasScale() {
  if (const CanvasScaler* s = ActiveScaler())
    return CanvasScaleFor(s->referenceResolution, s->matchWidthOrHeight);
  return CanvasScaleFor({1080, 1920}, 0.5f);
}

Vec2 Camera::WorldToScreen(Vec2 world) { return ScreenCentre() + world * PixelsPerUnit(); }
Vec2 Camera::ScreenToWorld(Vec2 screen) { return (screen - ScreenCentre()) / PixelsPerUnit(); }
Vec2 Camera::ScreenToCanvas(Vec2 screen) { return (screen - ScreenCentre()) * CanvasScale(); }
Vec2 Camera::CanvasToScreen(Vec2 canvas) { return ScreenCentre() + canvas / CanvasScale(); }
Vec2 Camera::WorldToCanvas(Vec2 world) { return ScreenToCanvas(WorldToScreen(world)); }
Vec2 Camera::CanvasToWorld(Vec2 canvas) { return ScreenToWorld(CanvasToScreen(canvas)); }
