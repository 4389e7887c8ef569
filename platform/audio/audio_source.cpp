// An object's sound: one voice for its own clip (looping or not) plus one-shots layered on top.
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

AudioSource::~AudioSource() { StopEverything(); }

float AudioSource::EffectiveVolume() const {
  if (mute || !std::isfinite(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;  // nothing assigned: silence, like a source with no clip
  appliedVolume_ = EffectiveVolume();
  channel_ = AudioDevice::Play(clip, appliedVolume_, loop);
  playing_ = clip;
}

void AudioSource::Stop() {
  if (channel_ >= 0) AudioDevice::Stop(channel_);
  channel_ = -1;
  playing_.reset();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Error("AudioSource: PlayOneShot without a clip (check the clip assigned in the scene)");
    return;
  }
  if (!std::isfinite(volumeScale)) volumeScale = 1.0f;
  std::erase_if(oneShots_, [](const OneShot& s) { return !AudioDevice::IsPlaying(s.voice); });
  int voice = AudioDevice::Play(oneShot, EffectiveVolume() * std::clamp(volumeScale, 0.0f, 1.0f), false);
  if (voice >= 0) oneShots_.push_back({voice, volumeScale});
}

bool AudioSource::isPlaying() const { return channel_ >= 0 && AudioDevice::IsPlaying(channel_); }

void AudioSource::Update() {
  // Taking the clip away (or swapping it) ends what it was playing.
  if (channel_ >= 0 && clip.get() != playing_.lock().get()) Stop();
  const float v = EffectiveVolume();
  if (v == appliedVolume_) return;
  appliedVolume_ = v;
  if (channel_ >= 0) AudioDevice::SetVolume(channel_, v);
  for (const OneShot& s : oneShots_) AudioDevice::SetVolume(s.voice, v * std::clamp(s.scale, 0.0f, 1.0f));
}

void AudioSource::OnDestroy() { StopEverything(); }

void AudioSource::StopEverything() {
  Stop();
  for (const OneShot& s : oneShots_) AudioDevice::Stop(s.voice);
  oneShots_.clear();
}
