// The visibility rule of widgets and world objects, and the front-most search by name.
#include "platform/ui/widget_visibility.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// Below this alpha nothing reaches the screen (one step of an 8-bit channel).
constexpr float kClear = 1.0f / 255.0f;

// Counts the graphics at and under an active object: whether any exists, and whether any shows
// (some alpha) or takes taps (an invisible hit area is still there for the finger).
void Survey(const GameObject* object, bool& any, bool& shows) {
  if (!object->activeSelf() || shows) return;
  for (const Graphic* g : object->GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    any = true;
    if (g->color.a >= kClear || g->raycastTarget) shows = true;
  }
  for (const auto& child : object->transform()->OwnedChildren()) Survey(child.get(), any, shows);
}

// Visits every object of the active scene depth-first in child order (the draw order of a canvas).
template <class Fn>
void ForEachObject(Fn&& fn) {
  Scene* scene = SceneManager::ActiveScene();
  if (!scene) return;
  std::vector<GameObject*> stack;
  for (auto it = scene->Roots().rbegin(); it != scene->Roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* obj = stack.back();
    stack.pop_back();
    if (obj->IsDestroyed()) continue;
    fn(obj);
    auto& children = obj->transform()->OwnedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

}  // namespace

std::string WhyNotVisible(const GameObject* object) {
  if (!object || object->IsDestroyed()) return "it does not exist";
  for (const Transform* t = object->transform(); t; t = t->Parent()) {
    const GameObject* at = t->gameObject();
    const std::string who = at == object ? "it" : "its parent \"" + at->name + "\"";
    if (!at->activeSelf()) return who + " is inactive";
    // A switched-off canvas draws nothing (the game's, while a full-screen ad covers it).
    if (const Canvas* canvas = at->GetComponent<Canvas>(); canvas && !canvas->enabled())
      return (at == object ? "its canvas" : "its canvas \"" + at->name + "\"") +
             std::string(" is switched off");
    const Vec2 s = t->LocalScale();
    if (s.x == 0.0f || s.y == 0.0f) return who + " is scaled to zero";
  }
  bool any = false, shows = false;
  Survey(object, any, shows);
  if (any && !shows) return "it is fully transparent";
  return "";
}

namespace {
// Where an object is drawn among the canvases: by sorting order, world objects under order 0.
double LayerOf(const GameObject* obj) {
  const Canvas* canvas = obj->GetComponentInParent<Canvas>();
  return canvas ? canvas->sortingOrder : -0.5;
}
}  // namespace

GameObject* FrontMostVisible(const std::vector<std::string>& names) {
  std::vector<GameObject*> named;
  ForEachObject([&](GameObject* obj) {
    if (std::find(names.begin(), names.end(), obj->name) != names.end()) named.push_back(obj);
  });
  return FrontMostVisibleOf(named);
}

GameObject* FrontMostVisibleOf(const std::vector<GameObject*>& objects) {
  GameObject* best = nullptr;
  double bestLayer = 0;
  for (GameObject* obj : objects) {
    if (!obj || obj->IsDestroyed() || !obj->activeInHierarchy() || !IsVisible(obj)) continue;
    const double layer = LayerOf(obj);
    if (!best || layer >= bestLayer) {
      best = obj;
      bestLayer = layer;
    }
  }
  return best;
}

std::map<std::string, std::vector<GameObject*>> FindAllNamed(const std::vector<std::string>& names) {
  std::map<std::string, std::vector<GameObject*>> found;
  for (const std::string& name : names) found[name];
  ForEachObject([&](GameObject* obj) {
    if (auto it = found.find(obj->name); it != found.end()) it->second.push_back(obj);
  });
  return found;
}

std::vector<GameObject*> FindAllNamed(const std::string& name) {
  std::vector<GameObject*> found;
  ForEachObject([&](GameObject* obj) {
    if (obj->name == name) found.push_back(obj);
  });
  return found;
}

Vec2 TapPointOf(const GameObject& object) {
  if (const auto* rect = dynamic_cast<const RectTransform*>(object.transform()))
    return Camera::CanvasToScreen(rect->CanvasRect().Center());
  return Camera::WorldToScreen(object.transform()->Position());
}
