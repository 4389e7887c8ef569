// Debug aid: asks for 60 frames per second and, toggled with F3, shows the smoothed frame time.
#pragma once
#include <string>

#include "platform/core/component.h"

class FPSDisplay : public ComponentOf<FPSDisplay> {
 public:
  float deltaTime = 0.0f;  // smoothed frame time, seconds
  bool shown = false;      // F3 switches the label on and off

  void Start() override;
  void Update() override;
  void OnGUI() override;
  // "12.3 ms (81 fps)".
  std::string Caption() const;
};
