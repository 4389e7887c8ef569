// Every clip of the game, synthesised into ClipLibrary while the game scene loads (no audio files).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "scenes/game_scene_parts.h"
#include "scenes/progression_scene.h"

namespace {
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float Hz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

std::vector<float> Melody(std::initializer_list<int> midi) {
  std::vector<float> out;
  for (int n : midi) out.push_back(Hz(n));
  return out;
}

AudioClipRef Silence(const std::string& name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.assign(static_cast<size_t>(seconds * AudioClip::kSampleRate), 0);
  return clip;
}

// Four bars of C - G - Am - F at 120 beats a minute: bass, arpeggio, a light tune and a soft
// hi-hat. Every note decays inside its slot, so the loop joins without a click.
AudioClipRef MusicLoop() {
  constexpr float kBeat = 0.5f;
  AudioClipRef loop = Silence(progression_scene::kClipBgLoop, 8 * kBeat);
  const int roots[4] = {36, 43, 45, 41};  // C2 G2 A2 F2
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {53, 57, 60}};
  for (int bar = 0; bar < 4; ++bar) {
    const float at = bar * 2 * kBeat;
    auto bass =
        Synth::Notes("bass", Melody({roots[bar] + 12, roots[bar] + 12, roots[bar] + 19, roots[bar] + 12}),
                     kBeat / 2, 0.32f);
    Synth::MixInto(*loop, *bass, at, 1.0f);
    const int* c = chords[bar];
    auto arp =
        Synth::Notes("arp", Melody({c[0], c[1], c[2], c[1], c[0] + 12, c[2], c[1], c[2]}), kBeat / 4, 0.16f);
    Synth::MixInto(*loop, *arp, at, 1.0f);
    Synth::MixInto(*loop, *arp, at + kBeat, 1.0f);
  }
  auto tune = Synth::Notes("tune", Melody({76, 79, 74, 71, 72, 76, 77, 74}), kBeat, 0.22f);
  Synth::MixInto(*loop, *tune, 0.0f, 1.0f);
  auto hat = Synth::Noise("hat", 0.04f, 0.95f, 0.12f);
  for (int beat = 0; beat < 8; ++beat) Synth::MixInto(*loop, *hat, beat * kBeat + kBeat / 2, 1.0f);
  return loop;
}

// A ratchet that slows down: clicks further and further apart over the wheel's turn.
AudioClipRef SpinRatchet() {
  constexpr float kLength = 4.0f;
  AudioClipRef spin = Silence(progression_scene::kClipSpin, kLength);
  auto click = Synth::Sweep("click", 2400.0f, 1400.0f, 0.02f, 1, 0.35f);
  float gap = 0.05f;
  for (float t = 0.0f; t < kLength - 0.05f; t += gap) {
    Synth::MixInto(*spin, *click, t, 1.0f);
    gap *= 1.06f;
  }
  return spin;
}

AudioClipRef Layered(const std::string& name, AudioClipRef base, const AudioClipRef& top, float at,
                     float gain) {
  base->name = name;
  Synth::MixInto(*base, *top, at, gain);
  return base;
}
}  // namespace

void SynthesiseGameSounds() {
  using namespace progression_scene;
  // A cut per fruit: a bright slice over a short swish, pitched a little differently per fruit.
  for (int i = 0; i < kFruitSounds; ++i) {
    const float tone = 0.55f + 0.04f * static_cast<float>(i);
    auto slice = Synth::Noise("slice", 0.12f, tone, 0.5f);
    auto swish = Synth::Sweep("swish", 1800.0f - 60.0f * i, 500.0f, 0.1f, 0, 0.25f);
    ClipLibrary::Add(ClipName(kClipCut, i), Layered(ClipName(kClipCut, i), slice, swish, 0.0f, 1.0f));
  }
  // Wet splatters: dull noise with a low thump.
  for (int i = 0; i < kSplatters; ++i) {
    auto wet = Synth::Noise("wet", 0.2f + 0.04f * i, 0.18f + 0.06f * i, 0.55f);
    auto thump = Synth::Sweep("thump", 220.0f - 20.0f * i, 70.0f, 0.14f, 3, 0.45f);
    ClipLibrary::Add(ClipName(kClipSplatter, i), Layered(ClipName(kClipSplatter, i), wet, thump, 0.0f, 1.0f));
  }
  ClipLibrary::Add(kClipMissed, Layered(kClipMissed, Synth::Noise(kClipMissed, 0.28f, 0.5f, 0.35f),
                                        Synth::Sweep("drop", 420.0f, 110.0f, 0.28f, 3, 0.4f), 0.0f, 1.0f));
  ClipLibrary::Add(kClipBgLoop, MusicLoop());
  ClipLibrary::Add(kClipButton, Synth::Sweep(kClipButton, 880.0f, 1320.0f, 0.07f, 0, 0.45f));
  ClipLibrary::Add(kClipComplete, Synth::Notes(kClipComplete, Melody({72, 76, 79, 84}), 0.11f, 0.5f));
  ClipLibrary::Add(kClipGift,
                   Layered(kClipGift, Synth::Notes(kClipGift, Melody({79, 84, 88, 91}), 0.08f, 0.45f),
                           Synth::Notes("sparkle", Melody({96, 100, 103}), 0.06f, 0.2f), 0.32f, 1.0f));
  ClipLibrary::Add(kClipClaimSpin, Synth::Notes(kClipClaimSpin, Melody({76, 79, 84, 88}), 0.1f, 0.5f));
  ClipLibrary::Add(kClipSpin, SpinRatchet());
  {
    // "Wah wah wah waah": four falling saw notes.
    AudioClipRef sad = Silence(kClipSad, 1.9f);
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
      const float len = i == 3 ? 0.8f : 0.36f;
      auto n = Synth::Sweep("wah", Hz(notes[i]), Hz(notes[i]) * (i == 3 ? 0.94f : 0.98f), len, 2, 0.28f);
      Synth::MixInto(*sad, *n, 0.38f * i, 1.0f);
    }
    ClipLibrary::Add(kClipSad, sad);
  }
  ClipLibrary::Add(kClipHappy, Synth::Notes(kClipHappy, Melody({72, 76, 79, 76, 79, 84}), 0.09f, 0.5f));
  {
    // A short fanfare: a rising call, then the held top note over its chord.
    AudioClipRef win = Silence(kClipWin, 1.6f);
    Synth::MixInto(*win, *Synth::Notes("call", Melody({67, 72, 76, 79}), 0.14f, 0.45f), 0.0f, 1.0f);
    Synth::MixInto(*win, *Synth::Notes("top", Melody({84}), 0.9f, 0.45f), 0.56f, 1.0f);
    Synth::MixInto(*win, *Synth::Notes("third", Melody({76}), 0.9f, 0.3f), 0.56f, 1.0f);
    Synth::MixInto(*win, *Synth::Notes("fifth", Melody({79}), 0.9f, 0.3f), 0.56f, 1.0f);
    ClipLibrary::Add(kClipWin, win);
  }
  ClipLibrary::Add(kClipCoin, Synth::Notes(kClipCoin, Melody({83, 88}), 0.07f, 0.45f));
}
