// Whether a player can see an object, and so tap it: the one rule that the automation's
// `visible`, `wait-for` and `tap` and the game's keyboard shortcuts share.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"

class GameObject;

// "" when the object is visible: it and all its parents are active, no canvas above it is
// switched off, no scale on the way up is zero, and it is not fully transparent (it, or something under it,
// draws with some alpha or is a hit area that takes taps). Otherwise the reason, naming the object at fault.
std::string WhyNotVisible(const GameObject* object);
inline bool IsVisible(const GameObject* object) { return WhyNotVisible(object).empty(); }

// The front-most visible object of the active scene whose name is one of `names` (drawn last:
// canvases by sorting order, world objects below the canvases of order 0, then scene order), or
// nullptr.
GameObject* FrontMostVisible(const std::vector<std::string>& names);
inline GameObject* FrontMostVisible(const std::string& name) {
  return FrontMostVisible(std::vector<std::string>{name});
}
// Every object of that name in scene order, visible or not.
std::vector<GameObject*> FindAllNamed(const std::string& name);
// The same for several names in one walk of the scene: each name's objects in scene order.
std::map<std::string, std::vector<GameObject*>> FindAllNamed(const std::vector<std::string>& names);
// Of these objects, the visible one drawn in front (the order FrontMostVisible follows), or nullptr.
GameObject* FrontMostVisibleOf(const std::vector<GameObject*>& objects);

// Where a tap on the object lands: the centre of a widget's rect, or a world object's position,
// in screen pixels (lower-left origin).
Vec2 TapPointOf(const GameObject& object);
