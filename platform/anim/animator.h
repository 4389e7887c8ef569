// Animation state machines: named states per layer, each sampled every frame from its start.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

class GameObject;

struct AnimState {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = true;
  // Applies the state at time t (seconds since it started) to the animated object.
  std::function<void(GameObject& target, float t)> sample;
  std::string next;  // state to enter when a non-looping state ends ("" stays on the last frame)
};

class Animator : public ComponentOf<Animator> {
 public:
  // States are shared between copies of a template.
  std::shared_ptr<std::vector<AnimState>> states = std::make_shared<std::vector<AnimState>>();
  // Plays a state from its start on a layer (restarts it if it is already playing).
  void Play(const std::string& state, int layer = 0);
  // Plays a state unless it is already the one playing on that layer.
  void PlayIfNotPlaying(const std::string& state, int layer = 0);
  std::string CurrentState(int layer = 0) const;
  float StateTime(int layer = 0) const;
  void Update() override;

 private:
  struct Layer {
    std::string state;
    float time = 0;
  };
  std::vector<Layer> layers_;
  const AnimState* Find(const std::string& name) const;
};
