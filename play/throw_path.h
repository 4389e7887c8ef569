// Where a throw made now would carry the weapon's hit area, for aiming (the autoplay bot and the
// tests): the flight is played ahead in small steps of game time, the weapon climbing at its move
// speed and turning at its spin speed as it does in flight, each fruit on a tray turning with it.
#pragma once

class GameObject;
class Transform;

namespace ThrowPath {

// The closest the hit area of `wepon` (all its colliders, from where they stand now) comes to
// the area of `fruit` during a throw made now, in world units; below 0 they overlap by that
// much. A fruit under `tray` turns with it by `trayDegreesPerFrame` each 1/60 s. A weapon or a
// fruit without an area is never near (a large gap).
float Gap(const GameObject& wepon, const GameObject& fruit, const Transform* tray, float trayDegreesPerFrame);

}  // namespace ThrowPath
