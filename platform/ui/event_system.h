// Raycasts widgets at a screen point and delivers pointer events (down, up, click, drag, end drag).
#pragma once
#include <vector>

#include "platform/core/math.h"

class GameObject;

struct PointerEvent {
  Vec2 position;  // screen pixels, lower-left origin
  Vec2 pressPosition;
  Vec2 delta;  // since the last event
  int pointerId = 0;
  GameObject* pointerPress = nullptr;  // the object that received the down event
};

class EventSystem {
 public:
  // Widgets under the screen point whose graphic is a raycast target, front to back (later in
  // draw order first). Only active objects on active canvases count.
  static std::vector<GameObject*> RaycastAll(Vec2 screenPoint);
  // Step 3 of the frame, before Update: turns this frame's pointer state into widget events.
  static void Process();
  static void Reset();
  // Ends a press in progress without a click or an end of drag (the pressed widget gets its up).
  static void CancelPointer();
  // What took the last press of this run (the object that got its down event; nullptr when the
  // press met no widget that handles it), and what the last click went to. For tests and tools
  // that must tell a tap that landed from one that something in front took.
  static GameObject* LastPressed();
  static GameObject* LastClicked();
  static int Presses();  // presses so far this run
  // A component that reads the pointer itself (the game's tap router) says it took this frame's
  // press, as a tap on its field.
  static void TookPress(GameObject* taker);
};
