// A small widget factory for the screens' layout: rects, images, captions and buttons placed by
// anchor, position and size in canvas units, with the game's sprites and caption style.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/core/math.h"

class GameObject;
class Transform;
class RectTransform;
class Image;
class Text;
class Button;

namespace screens_widgets {

// The backdrop (bg_play) is smooth gradients and faint stripes: rasterised at half the screen's
// size and stretched by the texture filter it looks the same, from a quarter of the texels (6 MB
// less in a 1080x1920 window). The loading scene and the game scene share the one sprite.
constexpr int kBackdropArtWidth = 540, kBackdropArtHeight = 960;

// Where a widget goes: anchored position and size (canvas units), anchor point and pivot, or
// stretched over its parent. Built with At(...) or Full() and chained setters.
struct Place {
  Vec2 pos{0, 0};
  Vec2 size{100, 100};
  Vec2 anchor{0.5f, 0.5f};  // anchorMin = anchorMax
  Vec2 pivot{0.5f, 0.5f};
  bool stretch = false;
  Place& Anchor(Vec2 a) {
    anchor = a;
    return *this;
  }
  Place& Pivot(Vec2 p) {
    pivot = p;
    return *this;
  }
};
inline Place At(Vec2 pos, Vec2 size) {
  Place p;
  p.pos = pos;
  p.size = size;
  return p;
}
inline Place Full() {
  Place p;
  p.stretch = true;
  return p;
}

// The name a sprite of assets/art/screens/<file>.svg is registered under.
std::string SpriteName(const std::string& file);

RectTransform* MakeRect(const std::string& name, Transform* parent, const Place& place, bool active = true);
Image* MakeImage(const std::string& name, Transform* parent, const Place& place,
                 const std::string& spriteFile, bool raycast = false);
// The backdrop stretched over `parent`, drawn from its half-size art by the nearest texel.
Image* MakeBackdrop(const std::string& name, Transform* parent);
// A plain rectangle of one colour (overlays, touch areas).
Image* MakeFill(const std::string& name, Transform* parent, const Place& place, Color color, bool raycast);
Text* MakeText(const std::string& name, Transform* parent, const Place& place, const std::string& caption,
               int fontSize, Color color = Color::White());

// A button's look: its face, an optional caption and an optional icon.
struct ButtonDef {
  std::string sprite;   // face (file under art/screens)
  std::string caption;  // "" for none
  int fontSize = 64;
  std::string icon;  // icon file drawn on the face, "" for none
  Vec2 iconPos{0, 0};
  float iconSize = 96;
  Vec2 captionPos{0, 0};
  ButtonDef& Caption(std::string text, int size) {
    caption = std::move(text);
    fontSize = size;
    return *this;
  }
  ButtonDef& Icon(std::string file, float size, Vec2 at) {
    icon = std::move(file);
    iconSize = size;
    iconPos = at;
    return *this;
  }
  ButtonDef& CaptionAt(Vec2 at) {
    captionPos = at;
    return *this;
  }
};
inline ButtonDef Face(std::string sprite) {
  ButtonDef d;
  d.sprite = std::move(sprite);
  return d;
}

// A pressable face: Image (raycast target), Button, the press effect and the click sound.
Button* MakeButton(const std::string& name, Transform* parent, const Place& place, const ButtonDef& def,
                   std::function<void()> onClick);

// An endless slow turn (rays behind rewards).
void Spin(Transform* t, float secondsPerTurn);

}  // namespace screens_widgets
