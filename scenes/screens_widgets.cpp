// The screens' widget factory.
#include "scenes/screens_widgets.h"

#include "platform/core/game_object.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/event_trigger_ex.h"
#include "progression/sound_manager.h"

namespace screens_widgets {

std::string SpriteName(const std::string& file) { return "screens/" + file; }

RectTransform* MakeRect(const std::string& name, Transform* parent, const Place& place, bool active) {
  GameObject* o = GameObject::Create(
      GameObject::Def{.name = name, .tag = "", .parent = parent, .active = active, .ui = true});
  auto* r = static_cast<RectTransform*>(o->transform());
  if (place.stretch) {
    r->Stretch();
  } else {
    r->anchorMin = r->anchorMax = place.anchor;
    r->pivot = place.pivot;
    r->anchoredPosition = place.pos;
    r->sizeDelta = place.size;
  }
  return r;
}

Image* MakeImage(const std::string& name, Transform* parent, const Place& place,
                 const std::string& spriteFile, bool raycast) {
  auto* image = MakeRect(name, parent, place)->gameObject()->AddComponent<Image>();
  image->sprite = SpriteLibrary::Get(SpriteName(spriteFile));
  image->raycastTarget = raycast;
  return image;
}

Image* MakeFill(const std::string& name, Transform* parent, const Place& place, Color color, bool raycast) {
  auto* image = MakeRect(name, parent, place)->gameObject()->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

Text* MakeText(const std::string& name, Transform* parent, const Place& place, const std::string& caption,
               int fontSize, Color color) {
  auto* text = MakeRect(name, parent, place)->gameObject()->AddComponent<Text>();
  text->text = caption;
  text->fontSize = fontSize;
  text->color = color;
  return text;
}

Button* MakeButton(const std::string& name, Transform* parent, const Place& place, const ButtonDef& def,
                   std::function<void()> onClick) {
  Image* face = MakeImage(name, parent, place, def.sprite, true);
  GameObject* o = face->gameObject();
  if (!def.icon.empty())
    MakeImage(name + "Icon", o->transform(), At(def.iconPos, {def.iconSize, def.iconSize}), def.icon);
  if (!def.caption.empty())
    MakeText(name + "Caption", o->transform(), At(def.captionPos, place.size), def.caption, def.fontSize);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = face;
  o->AddComponent<EventTriggerEx>();
  button->onClick.AddListener([] {
    if (auto* sound = SoundManager::Instance) sound->PlayButtonSound();
  });
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

void Spin(Transform* t, float secondsPerTurn) {
  Tweens::LocalRotate(t, -360.0f, secondsPerTurn, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}

}  // namespace screens_widgets
