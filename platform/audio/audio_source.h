// Plays clips on the output device: one looping or single voice plus any number of one-shots.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

class AudioSource : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o)
      : ComponentOf(o), clip(o.clip), loop(o.loop), volume(o.volume), mute(o.mute) {}
  ~AudioSource() override;
  AudioClipRef clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1
  bool mute = false;
  void Play();
  void Stop();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  void Update() override;  // applies volume and mute changes to the playing voice
  void OnDestroy() override;

 private:
  struct OneShot {
    int voice;
    float scale;
  };
  float EffectiveVolume() const;
  void StopEverything();
  int channel_ = -1;                  // the voice of `clip` (a device voice id), -1 when none
  std::weak_ptr<AudioClip> playing_;  // the clip that voice plays, to notice `clip` being swapped
  float appliedVolume_ = -1.0f;
  std::vector<OneShot> oneShots_;  // voices started by PlayOneShot that may still sound
};

// The output: SDL_mixer, or silent (tests, no sound card). Counts what was played.
class AudioDevice {
 public:
  static bool Open(bool wantSound);  // false: fell back to silence (logged)
  // Opens the device on a worker thread (a sound server can take a tenth of a second to answer),
  // so a window's start does not wait for it; the first call that needs the device waits for the
  // open to end. Call it after SDL's video is up. Without threads (the web) it opens at once.
  static void OpenInBackground(bool wantSound);
  static void Close();
  static bool Silent();
  // Returns a voice id (or -1).
  static int Play(const AudioClipRef& clip, float volume, bool loop);
  static void Stop(int voice);
  static void SetVolume(int voice, float volume);
  static bool IsPlaying(int voice);
  // Holds every channel (music and sounds) where it is, or lets them go on.
  static void SetPaused(bool paused);
  // Every clip name started since the last call, oldest first (tests and automation).
  static std::vector<std::string> TakePlayedLog();
};
