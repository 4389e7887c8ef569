// The draw rate's state lives in the run: a new run starts drawing every frame.
#include "platform/core/draw_rate.h"

#include "platform/core/run_context.h"

namespace {

struct State {
  std::function<bool()> playing;
  bool smooth = false, reducedMotion = false, hidden = false;
  double lastInput = -1.0;  // none yet: the first frames count as just touched
  bool drewLast = false;    // of the still frames: drawn, skipped, drawn...
};

State& S() { return RunContext::Get<State>(); }

}  // namespace

void DrawRate::SetPlaying(std::function<bool()> playing) { S().playing = std::move(playing); }
void DrawRate::SetSmoothMenus(bool on) { S().smooth = on; }
bool DrawRate::SmoothMenus() { return S().smooth; }
void DrawRate::SetReducedMotion(bool on) { S().reducedMotion = on; }
void DrawRate::SetHidden(bool hidden) { S().hidden = hidden; }

bool DrawRate::DrawThisFrame(bool input, double now) {
  State& s = S();
  if (s.hidden) return false;
  if (input || s.lastInput < 0.0) s.lastInput = now;
  const bool playing = !s.playing || s.playing();  // no game's test: nothing is known to be still
  const bool still = !playing && now - s.lastInput >= kStillSeconds && (!s.smooth || s.reducedMotion);
  if (!still) {
    s.drewLast = false;
    return true;
  }
  s.drewLast = !s.drewLast;
  return s.drewLast;
}
