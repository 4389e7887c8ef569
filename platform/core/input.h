// This frame's pointer, touch and key state. Screen pixels, origin at the lower left (y up).
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/run_local.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vec2 mousePosition();
  // The mouse wheel's turn this frame in notches: > 0 up (away from the player), < 0 down.
  static float mouseScrollDelta();
  static int touchCount();
  static Touch GetTouch(int index);
  // Keys by SDL name ("F2", "F3", "F11", "Space", "Escape", "A"...).
  static bool GetKeyDown(const std::string& key);
  static bool GetKey(const std::string& key);

  // Back ends and automation feed events here; they take effect at the next frame's step 1.
  static void QueueMouse(int button, bool down, Vec2 screenPos);
  static void QueueMouseMove(Vec2 screenPos);
  static void QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPos);
  static void QueueKey(const std::string& key, bool down);
  static void QueueWheel(float notches);
  // Step 1 of the frame: applies queued events to this frame's state.
  static void BeginFrame();
  // Whether this frame read any event, or a button, key or finger is held.
  static bool AnyThisFrame();
  // Forgets every queued event and held button, key and touch (engine start and shutdown).
  static void Reset();
};

// The screen (window viewport or offscreen surface) in pixels.
struct Screen {
  static inline RunLocal<int> width{540};
  static inline RunLocal<int> height{960};
};

// The orthographic world camera: 10 world units high, centred at the origin.
class Camera {
 public:
  static inline RunLocal<float> orthographicSize{5.0f};  // half the visible height in world units
  static Vec2 WorldToScreen(Vec2 world);
  static Vec2 ScreenToWorld(Vec2 screen);
  // Canvas reference units: origin at the canvas centre, y up (1080 x 1920 at 9:16).
  static Vec2 WorldToCanvas(Vec2 world);
  static Vec2 CanvasToWorld(Vec2 canvas);
  static Vec2 CanvasToScreen(Vec2 canvas);
  static Vec2 ScreenToCanvas(Vec2 screen);
  // Canvas units per screen pixel, from the canvas scaler (the first active one; without one a
  // 1080 x 1920 reference with match 0.5).
  static float CanvasScale();
  // Canvas units per screen pixel for a scaler's reference size and width-or-height match (0..1)
  // on the current screen: the one formula every canvas conversion uses.
  static float CanvasScaleFor(Vec2 referenceResolution, float matchWidthOrHeight);
};
