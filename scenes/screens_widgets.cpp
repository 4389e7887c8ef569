// The screens' widget factory.
#include "scenes/screens_widgets.h"

#include <algorithm>
#include <cmath>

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

// Builds UI objects in layers: MakeRect creates the object and applies its Place, the image, fill
// and text makers add one graphic to it, and MakeButton combines those into a face with icon and
// caption children. MakeImage adds the "screens/" prefix itself, so callers pass the bare file
// name. Nothing is remembered between calls.
std::string SpriteName(const std::string& file) { return "screens/" + file; }

RectTransform* MakeRect(const std::string& name, Transform* parent, const Place& place, bool active) {
  GameObject* o = GameObject::Create(
      GameObject::Def{.name = name, .tag = "", .parent = parent, .active = active, .ui = true});
  auto* r = RectOf(o);
  // A stretched place uses none of its anchor, pivot, position or size.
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

Image* MakeBackdrop(const std::string& name, Transform* parent) {
  Image* image = MakeImage(name, parent, Full(), "bg_play");
  // The flag is set on the sprite, not on this image, so whatever else draws the same sprite gets
  // it too.
  if (image->sprite && !image->sprite->placeholder) image->sprite->magnifyNearest = true;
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

namespace {

// The caption keeps clear of the face's rounded rim and, beside an icon, of the icon: its rect is
// what is left of the face, so a best-fit caption shrinks before it touches either.
Place CaptionPlace(Vec2 faceSize, const ButtonDef& def) {
  // The rounded ends and the rim's shading: a fifth of the height, or a twelfth of a wide face.
  const float rim = std::max({28.0f, faceSize.y * 0.2f, faceSize.x / 12.0f});
  const float right = faceSize.x / 2 - rim;
  if (def.icon.empty()) {
    const float half = right - std::fabs(def.captionPos.x);
    return At(def.captionPos, {std::max(1.0f, 2 * half), faceSize.y});
  }
  const float left = def.iconPos.x + def.iconSize / 2 + 18.0f;
  return At({(left + right) / 2, def.captionPos.y}, {std::max(1.0f, right - left), faceSize.y});
}

}  // namespace

Button* MakeButton(const std::string& name, Transform* parent, const Place& place, const ButtonDef& def,
                   std::function<void()> onClick) {
  Image* face = MakeImage(name, parent, place, def.sprite, true);
  GameObject* o = face->gameObject();
  if (!def.icon.empty())
    MakeImage(name + "Icon", o->transform(), At(def.iconPos, {def.iconSize, def.iconSize}), def.icon);
  if (!def.caption.empty()) {
    Text* caption =
        MakeText(name + "Caption", o->transform(), CaptionPlace(place.size, def), def.caption, def.fontSize);
    caption->bestFit = true;  // a long value shrinks rather than running over the face's rim
    caption->minFontSize = std::max(1, def.fontSize * 45 / 100);
  }
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = face;
  o->AddComponent<EventTriggerEx>();
  button->onClick.AddListener([] {
    if (auto* sound = SoundManager::Instance.get()) sound->PlayButtonSound();
  });
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

// A whole turn ends at the angle it began, and linear easing keeps the speed even, so the restart
// doesn't show.
void Spin(Transform* t, float secondsPerTurn) {
  Tweens::LocalRotate(t, -360.0f, secondsPerTurn, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}

}  // namespace screens_widgets
