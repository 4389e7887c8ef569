// Named animation states per layer, each sampled every frame from the time it started.
#include "platform/anim/animator.h"

#include <cmath>
#include <set>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/time.h"

namespace {

// A state name that is not in the machine is a scene mistake; say so once per name.
void ReportUnknown(const std::string& name) {
  struct Reported {
    std::set<std::string> names;  // said once a run
  };
  if (RunContext::Get<Reported>().names.insert(name).second)
    Log::Error("Animator: no state named \"" + name + "\" (check the scene's animation states); ignored");
}

}  // namespace

const AnimState* Animator::Find(const std::string& name) const {
  if (!states) return nullptr;
  for (const auto& s : *states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(const std::string& state, int layer) {
  if (layer < 0) {
    Log::Error("Animator: layer " + std::to_string(layer) + " does not exist; \"" + state + "\" not played");
    return;
  }
  const AnimState* s = Find(state);
  if (!s) {
    ReportUnknown(state);
    return;
  }
  if (layer >= static_cast<int>(layers_.size())) layers_.resize(static_cast<size_t>(layer) + 1);
  layers_[layer] = Layer{state, 0.0f};
  // The first pose shows at once, not a frame late.
  if (s->sample && gameObject()) s->sample(*gameObject(), 0.0f);
}

void Animator::PlayIfNotPlaying(const std::string& state, int layer) {
  if (CurrentState(layer) == state) return;
  Play(state, layer);
}

std::string Animator::CurrentState(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return layers_[layer].state;
}

float Animator::StateTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
  return layers_[layer].time;
}

void Animator::Update() {
  GameObject* target = gameObject();
  if (!target) return;
  const float dt = Time::deltaTime;
  // By index, and re-reading the layer after each sample: a sample may Play another state or layer.
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].state.empty()) continue;
    const AnimState* s = Find(layers_[i].state);
    if (!s) continue;
    float time = layers_[i].time + dt;
    // A non-looping state hands over to its next state at its end (a chain of several may pass
    // in one long frame; the bound stops a cycle of zero-length states).
    for (int hops = 0; !s->loop && !s->next.empty() && time >= s->length && hops < 16; ++hops) {
      const AnimState* next = Find(s->next);
      if (!next) {
        ReportUnknown(s->next);
        break;
      }
      time -= std::max(0.0f, s->length);
      s = next;
    }
    if (s->loop)
      time = s->length > 0.0f ? std::fmod(time, s->length) : 0.0f;
    else
      time = std::min(time, std::max(0.0f, s->length));
    layers_[i] = Layer{s->name, time};
    if (s->sample) s->sample(*target, time);
  }
}
