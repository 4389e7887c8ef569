// The pause card: the engine's pause of play, shown and lifted with the card.
#include "screens/pause_menu.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/widget_visibility.h"
#include "screens/screen_table.h"

void PauseMenu::Pause() {
  if (IsPaused() || !CanPause()) return;
  Engine::Get().SetPlayPaused(true);
  if (pauseCard) pauseCard->SetActive(true);
}

void PauseMenu::Resume() {
  if (pauseCard) pauseCard->SetActive(false);
  Engine::Get().SetPlayPaused(false);
}

bool PauseMenu::IsPaused() const { return Engine::Get().PlayPaused(); }

bool PauseMenu::CanPause() const { return infoGameplay && IsVisible(infoGameplay); }

void PauseMenu::OnApplicationPause(bool paused) {
  if (!paused || !Engine::Get().PausedByLeaving()) return;
  // Only a stage in front: a menu, an offer, an ad or a video over it keeps its own flow.
  const ScreenRow* front = FrontScreen();
  if (front && front->root == "infoGameplay") Pause();
}

void PauseMenu::OnDestroy() {
  if (IsPaused()) Engine::Get().SetPlayPaused(false);
}
