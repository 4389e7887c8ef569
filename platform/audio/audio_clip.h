// Sound clips: mono 16-bit PCM at 44.1 kHz, synthesised from small recipes at load.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;  // mono, 44100 Hz
  static constexpr int kSampleRate = 44100;
  float Length() const { return static_cast<float>(samples.size()) / kSampleRate; }
  void* deviceChunk = nullptr;  // the output device's converted copy, made on first play
  AudioClip() = default;
  // Copies the sound only; the device converts its own copy for the new clip on its first play.
  AudioClip(const AudioClip& other) : name(other.name), samples(other.samples) {}
  AudioClip& operator=(const AudioClip& other);
  ~AudioClip();
};
using AudioClipRef = std::shared_ptr<AudioClip>;

// Building blocks for the game's sound recipes.
class Synth {
 public:
  // A tone sweeping from f0 to f1 Hz with an attack/decay envelope.
  // wave: 0 sine, 1 square, 2 saw, 3 triangle.
  static AudioClipRef Sweep(const std::string& name, float f0, float f1, float seconds, int wave = 0,
                            float volume = 0.6f);
  // Filtered noise burst (a cut, a splatter): `tone` 0..1 from dull to bright.
  static AudioClipRef Noise(const std::string& name, float seconds, float tone, float volume = 0.6f);
  // A sequence of notes (Hz, seconds each), sine with a bell envelope: chimes and jingles.
  static AudioClipRef Notes(const std::string& name, const std::vector<float>& hz, float noteSeconds,
                            float volume = 0.5f);
  // Mixes b into a (same rate), starting at `atSeconds`.
  static void MixInto(AudioClip& a, const AudioClip& b, float atSeconds, float gain = 1.0f);
};

// Clips by name: the loading scene synthesises them, the game scene assigns them.
class ClipLibrary {
 public:
  static void Add(const std::string& name, AudioClipRef clip);
  // The named clip, or a short silent clip (logged once per name).
  static AudioClipRef Get(const std::string& name);
  static bool Has(const std::string& name);
  static void Clear();
};
