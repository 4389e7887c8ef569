// A stand-in scene shown until the game registers its own: a canvas with a title.
#include "app/demo_scene.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

void RegisterDemoScene() {
  SceneManager::Register("Demo", SceneDef{.steps = {}, .build = [] {
    GameObject* canvas = GameObject::Create(GameObject::Def{.name = "Canvas", .ui = true});
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* title = GameObject::Create(GameObject::Def{.name = "title", .parent = canvas->transform(), .ui = true});
    static_cast<RectTransform*>(title->transform())->sizeDelta = {1000, 200};
    title->AddComponent<Text>()->text = "Fruit Spin";
  }});
}
