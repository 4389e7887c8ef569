// Where a widget lies on the screen: its rect carried through its transform and the canvas scale.
// Shared by the graphics (drawing) and the event system (hit tests).
#pragma once
#include "platform/core/math.h"

class Canvas;
class GameObject;
class RectTransform;

struct WidgetPlacement {
  Rect dest;                // screen pixels, top-left origin, before rotation (negative when mirrored)
  Vec2 pivot{0.5f, 0.5f};   // rotation centre as a fraction of dest, (0, 0) = top left
  float rotation = 0;       // degrees counter-clockwise
  Vec2 scale{1, 1};         // lossy scale of the widget
  float pixelsPerUnit = 1;  // screen pixels per canvas unit (the canvas scale alone)
  Vec2 unscaledSize;        // pixels of the rect before the lossy scale
};

// The outermost canvas above (or on) the object, or nullptr.
const Canvas* RootCanvasOf(const GameObject* object);
// Screen pixels per canvas unit for widgets of that canvas (default scaler without one).
float PixelsPerCanvasUnit(const Canvas* canvas);
// False when the object has no RectTransform (logged once per name).
bool PlaceWidget(const GameObject* object, WidgetPlacement& out);
// Whether a screen point (pixels, lower-left origin) lies in the widget's rotated, scaled rect.
bool WidgetContains(const GameObject* object, Vec2 screenPoint);

// Top-down layout for a canvas pass: each node is made from its parent's in constant time, where
// PlaceWidget walks up the whole chain for every widget. Both give the same placement.
struct WidgetNode {
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;  // local to canvas units (rotation and scale)
  Vec2 origin;                               // the local origin (the pivot) in canvas units
  float rotation = 0;                        // the sum of rotations, as Transform::Rotation
  Vec2 scale{1, 1};                          // the product of scales, as Transform::LossyScale
  Vec2 size;                                 // rect size before scale (0 for a plain transform)
  Vec2 pivot{0.5f, 0.5f};
  bool isRect = false;
  float pixelsPerUnit = 1;
};
// The canvas object itself (it spans the canvas; its own position is the canvas origin).
WidgetNode CanvasRootNode(const Canvas& canvas);
WidgetNode ChildNode(const WidgetNode& parent, const GameObject& child);
// False for a plain transform (not a widget).
bool PlaceNode(const WidgetNode& node, WidgetPlacement& out);
// While a canvas draws an object's graphics, PlaceWidget answers for it from here (nullptr ends it).
void SetCurrentWidget(const GameObject* object, const WidgetPlacement* placement);
