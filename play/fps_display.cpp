// The frame-time label and the frame-rate request.
#include "play/fps_display.h"

#include <cstdio>

#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/gui.h"

void FPSDisplay::Start() { Application::targetFrameRate = 60; }

void FPSDisplay::Update() {
  // Closes a tenth of the gap each frame: from 0.010 s, a 0.020 s frame moves the average to 0.011
  // s.
  deltaTime += (Time::unscaledDeltaTime - deltaTime) * 0.1f;
  if (Input::GetKeyDown("F3")) shown = !shown;
}

std::string FPSDisplay::Caption() const {
  char buffer[64];
  // The average is 0 until the first Update, so the rate reads 0 instead of dividing by zero.
  float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
  std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, fps);
  return buffer;
}

void FPSDisplay::OnGUI() {
  if (!shown) return;
  int w = Screen::width, h = Screen::height;
  // Text height is 2 % of the screen height, rounded down: 1080 gives 21.
  int size = h * 2 / 100;
  Gui::Label(Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(size)}, Caption(), size,
             Color::Yellow(), TextAnchor::UpperLeft);
}
