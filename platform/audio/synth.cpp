// The sound recipes' building blocks: swept tones, filtered noise bursts, bell-like notes, mixing.
// Everything is mono 16-bit at 44.1 kHz; the same recipe always gives the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kMaxSeconds = 120.0f;  // a recipe longer than this is a typo

float CheckedSeconds(const std::string& name, float seconds) {
  if (std::isfinite(seconds) && seconds >= 0.0f && seconds <= kMaxSeconds) return seconds;
  Log::Error("Synth: clip \"" + name + "\" asks for " + std::to_string(seconds) +
             " s; lengths must be 0 to 120 s (check the sound recipe)");
  return std::isfinite(seconds) && seconds > kMaxSeconds ? kMaxSeconds : 0.0f;
}

float CheckedVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

float CheckedHz(float hz) { return std::isfinite(hz) ? std::clamp(hz, 1.0f, 20000.0f) : 440.0f; }

int16_t ToSample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

AudioClipRef NewClip(const std::string& name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.resize(static_cast<size_t>(std::lround(seconds * AudioClip::kSampleRate)));
  return clip;
}

float Wave(int wave, float phase) {
  float p = phase / kTwoPi;
  p -= std::floor(p);
  switch (wave) {
    case 1:
      return p < 0.5f ? 0.8f : -0.8f;  // square, a little softer so it matches the others
    case 2:
      return 2.0f * p - 1.0f;
    case 3:
      return 1.0f - 4.0f * std::fabs(p - 0.5f);
    default:
      return std::sin(phase);
  }
}

// Quick attack, then a fall to silence at the end, so no clip starts or stops with a click.
float Envelope(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  float attack = std::min(0.01f, length * 0.1f);
  float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
  float rest = std::max(0.0f, 1.0f - t / length);
  return rise * std::pow(rest, 1.2f);
}

}  // namespace

AudioClipRef Synth::Sweep(const std::string& name, float f0, float f1, float seconds, int wave,
                          float volume) {
  seconds = CheckedSeconds(name, seconds);
  f0 = CheckedHz(f0);
  f1 = CheckedHz(f1);
  volume = CheckedVolume(volume);
  if (wave < 0 || wave > 3) {
    Log::Error("Synth: clip \"" + name + "\" asks for wave " + std::to_string(wave) +
               " (0 to 3); using a sine");
    wave = 0;
  }
  AudioClipRef clip = NewClip(name, seconds);
  const size_t n = clip->samples.size();
  const float ratio = f1 / f0;
  float phase = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / AudioClip::kSampleRate;
    // An exponential glide sounds even across octaves.
    float hz = f0 * std::pow(ratio, seconds > 0 ? t / seconds : 0.0f);
    phase += kTwoPi * hz / AudioClip::kSampleRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    clip->samples[i] = ToSample(Wave(wave, phase) * Envelope(t, seconds) * volume);
  }
  return clip;
}

AudioClipRef Synth::Noise(const std::string& name, float seconds, float tone, float volume) {
  seconds = CheckedSeconds(name, seconds);
  volume = CheckedVolume(volume);
  tone = std::isfinite(tone) ? std::clamp(tone, 0.0f, 1.0f) : 0.5f;
  AudioClipRef clip = NewClip(name, seconds);
  const size_t n = clip->samples.size();
  // Seeded from the name: the same recipe gives the same burst on every run.
  uint32_t state = static_cast<uint32_t>(std::hash<std::string>{}(name)) | 1u;
  const float alpha = 0.02f + 0.98f * tone * tone;  // one-pole low-pass: dull (small) to bright (1)
  std::vector<float> raw(n);
  float y = 0.0f, peak = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    float x = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
    y += alpha * (x - y);
    float t = static_cast<float>(i) / AudioClip::kSampleRate;
    float decay = seconds > 0 ? std::exp(-5.0f * t / seconds) : 0.0f;
    float attack = std::min(1.0f, t / 0.003f);
    raw[i] = y * decay * attack;
    peak = std::max(peak, std::fabs(raw[i]));
  }
  // Filtering takes energy away; scale back so `volume` means the same for dull and bright bursts.
  float gain = peak > 0.0f ? volume / peak : 0.0f;
  for (size_t i = 0; i < n; ++i) clip->samples[i] = ToSample(raw[i] * gain);
  return clip;
}

AudioClipRef Synth::Notes(const std::string& name, const std::vector<float>& hz, float noteSeconds,
                          float volume) {
  noteSeconds = CheckedSeconds(name, noteSeconds);
  volume = CheckedVolume(volume);
  float total = CheckedSeconds(name, noteSeconds * static_cast<float>(hz.size()));
  AudioClipRef clip = NewClip(name, total);
  const size_t perNote = static_cast<size_t>(std::lround(noteSeconds * AudioClip::kSampleRate));
  for (size_t k = 0; k < hz.size(); ++k) {
    if (!(hz[k] > 0.0f)) continue;  // 0 (or less) is a rest
    const float f = CheckedHz(hz[k]);
    const size_t begin = k * perNote;
    for (size_t i = 0; i < perNote && begin + i < clip->samples.size(); ++i) {
      float t = static_cast<float>(i) / AudioClip::kSampleRate;
      float ph = kTwoPi * f * t;
      // A bell: fundamental with two soft overtones, struck, then ringing away.
      float v = std::sin(ph) + 0.3f * std::sin(2.0f * ph) + 0.1f * std::sin(3.0f * ph);
      float env = std::min(1.0f, t / 0.004f) * std::exp(-4.0f * t / std::max(noteSeconds, 1e-3f));
      float tail = std::min(1.0f, (noteSeconds - t) / 0.004f);  // close the note without a click
      clip->samples[begin + i] = ToSample(v / 1.4f * env * std::max(0.0f, tail) * volume);
    }
  }
  return clip;
}

void Synth::MixInto(AudioClip& a, const AudioClip& b, float atSeconds, float gain) {
  if (!std::isfinite(atSeconds) || atSeconds < 0.0f || atSeconds > kMaxSeconds) {
    Log::Error("Synth: mixing \"" + b.name + "\" into \"" + a.name + "\" at " + std::to_string(atSeconds) +
               " s is out of range; skipped");
    return;
  }
  if (!std::isfinite(gain)) gain = 0.0f;
  if (&a == &b) {
    AudioClip copy;  // growing `a` would move the samples being read
    copy.name = b.name;
    copy.samples = b.samples;
    MixInto(a, copy, atSeconds, gain);
    return;
  }
  const size_t offset = static_cast<size_t>(std::lround(atSeconds * AudioClip::kSampleRate));
  if (a.samples.size() < offset + b.samples.size()) a.samples.resize(offset + b.samples.size(), 0);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    int mixed = a.samples[offset + i] + static_cast<int>(std::lround(b.samples[i] * gain));
    a.samples[offset + i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
  }
}
