// The tap router: a touch or click on the start menu's "Play" starts the level, one on
// "TouchArea" throws the weapon. At most one action per frame. A tap reaches the field through
// the captions and pictures of the field's own screen, never through a panel, card, veil,
// video, ad or button in front of it.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/event_system.h"

class GameController;
class UIManager;

class GraphicRaycasterEx : public ComponentOf<GraphicRaycasterEx> {
 public:
  static constexpr const char* kPlay = "Play";
  static constexpr const char* kTouchArea = "TouchArea";

  PointerEvent m_PointerEventData;  // the last pointer event built
  GameController* gameController = nullptr;
  UIManager* uiManager = nullptr;

  void Start() override;
  void Update() override;

  // Raycasts at the screen point and runs the first "Play" or "TouchArea" hit when nothing that
  // takes the tap lies in front of it; true when one ran.
  bool Route(Vec2 screenPoint);
};
