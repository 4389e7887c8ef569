// What the page's own code asks of the web back end beyond the Backend interface.
#pragma once

namespace WebBackend {
// While on, each frame lasts the engine's manual step (1/60 s) instead of the real time since the
// last animation frame, so automation commands run game time ahead as they do headless.
void UseManualClock(bool on);
// Hands the frame loop to the browser's animation frames; does not return (Engine::Run).
void RunFrames();
}  // namespace WebBackend
