// ScreenResolution: canvas match and throw height for the screen shapes the layout was tuned on.
#include "screens/screen_resolution.h"

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/canvas.h"
#include "play/game_controller.h"

std::optional<ScreenResolution::Fit> ScreenResolution::FitFor(float aspect) {
  // Exact comparisons on purpose: only these shapes were laid out by hand.
  if (aspect == 0.5625f) return Fit{0.0f, 0.61f};
  if (aspect == 0.5f) return Fit{0.0f, 0.627f};
  if (aspect == 6.0f / 13.0f) return Fit{0.25f, 0.62f};
  if (aspect == 1.5f || aspect == 2.0f / 3.0f) return Fit{1.0f, 0.25f};
  return std::nullopt;
}

void ScreenResolution::Start() {
  canvasScaler = GetComponent<CanvasScaler>();
  GameObject* central = GameObject::FindWithTag("GameController");
  gameController = central ? central->GetComponent<GameController>() : nullptr;
  ScaleScreen();
}

void ScreenResolution::ScaleScreen() {
  if (Screen::height <= 0) return;
  const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
  const auto fit = FitFor(aspect);
  if (!fit) return;
  if (canvasScaler) canvasScaler->matchWidthOrHeight = fit->match;
  if (gameController) gameController->SetupWeponPosition(fit->weponHeight);
}
