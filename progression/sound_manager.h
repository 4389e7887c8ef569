// Every sound of the game through one audio source: one-shot effects and the looping music.
#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/run_local.h"

class AudioSource;

class SoundManager : public ComponentOf<SoundManager> {
 public:
  // The one instance, set in Awake, cleared in OnDestroy.
  static inline RunLocal<SoundManager*> Instance{nullptr};

  // Clips, assigned by the scene.
  std::vector<AudioClipRef> soundFruits;  // cut sound by fruit sound index
  std::vector<AudioClipRef> splatters;    // the game plays index 3
  AudioClipRef missedSound, bgLoopSound, buttonSound, completeSound, giftSound, claimSpinSound, spinSound,
      sadSound, happySound, winSound, coinSound;
  // The audio source on this object, looked up in Start.
  AudioSource* audioSource = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Gated operations play only while the stored "sound" is exactly "on".
  void PlaySoundFruit(int order);
  void PLaySplatter(int order);  // not gated
  void PlayButtonSound();
  void PlayMissedSound();
  void PlayBGLoopSound();  // replaces the source's clip, looping
  void PlayCompleteSound();
  void PlayGiftSound();
  void PlayClaimSpinSound();
  void PlaySpinSound();  // replaces, ending the music
  void PlaySadSound();   // replaces, ending the music
  void PlayHappySound();
  void PlayWinSound();  // replaces, ending the music
  void PlayCoinSound();
  // Removes the source's clip, silencing the music (not gated).
  void PauseBGSound();

  // True while the stored "sound" is exactly "on".
  static bool SoundOn();
  // True while the stored "vibrate" is exactly "on".
  static bool VibrateOn();

 private:
  void OneShot(const AudioClipRef& clip);
  void Replace(const AudioClipRef& clip, bool loop);
  AudioSource* Source();
};
