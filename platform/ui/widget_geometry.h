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
