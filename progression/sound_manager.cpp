// Sound gate and catalogue: effects layer over the source as one-shots, four sounds take its clip.
#include "progression/sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"

void SoundManager::Awake() { Instance = this; }

void SoundManager::Start() { audioSource = GetComponent<AudioSource>(); }

// The check keeps a newer manager in place: if its Awake has already taken over Instance,
// destroying the old one must not clear it.
void SoundManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The setting is read at every call, so a change applies to the next sound requested; a clip
// already playing is not stopped by it.
bool SoundManager::SoundOn() { return PlayerPrefs::GetString("sound") == "on"; }

bool SoundManager::VibrateOn() { return PlayerPrefs::GetString("vibrate") == "on"; }

AudioSource* SoundManager::Source() {
  // A sound may be asked for before Start has run (another component's Start in the same frame).
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  return audioSource;
}

void SoundManager::OneShot(const AudioClipRef& clip) {
  AudioSource* source = Source();
  if (!source || !clip) return;
  source->PlayOneShot(clip);
}

// A missing clip returns before Stop, so the current sound keeps playing. The loop flag is written
// every time, because a jingle following the music would otherwise inherit its looping.
void SoundManager::Replace(const AudioClipRef& clip, bool loop) {
  AudioSource* source = Source();
  if (!source || !clip) return;
  source->Stop();
  source->clip = clip;
  source->loop = loop;
  source->Play();
}

// The gate here also covers the splatter, which has no gate of its own. An index without a clip is
// logged, and splatter 3 is still played, so a cut is not silent.
void SoundManager::PlaySoundFruit(int order) {
  if (!SoundOn()) return;
  if (order >= 0 && order < static_cast<int>(soundFruits.size())) {
    OneShot(soundFruits[order]);
  } else {
    Log::Error("SoundManager: no cut sound for fruit sound index " + std::to_string(order) +
               " (give soundFruits one clip per index); playing the splatter only");
  }
  PLaySplatter(3);
}

void SoundManager::PLaySplatter(int order) {
  // The game asks for index 3, so fewer than four clips end here with a log entry and no sound.
  if (order < 0 || order >= static_cast<int>(splatters.size())) {
    Log::Error("SoundManager: no splatter " + std::to_string(order) + " (the scene assigns at least four)");
    return;
  }
  OneShot(splatters[order]);
}

void SoundManager::PlayButtonSound() {
  if (SoundOn()) OneShot(buttonSound);
}
void SoundManager::PlayMissedSound() {
  if (SoundOn()) OneShot(missedSound);
}
// The jingles that replace the clip do not bring the music back when they end; this has to be
// called again.
void SoundManager::PlayBGLoopSound() {
  if (SoundOn()) Replace(bgLoopSound, true);
}
void SoundManager::PlayCompleteSound() {
  if (SoundOn()) OneShot(completeSound);
}
void SoundManager::PlayGiftSound() {
  if (SoundOn()) OneShot(giftSound);
}
void SoundManager::PlayClaimSpinSound() {
  if (SoundOn()) OneShot(claimSpinSound);
}
void SoundManager::PlaySpinSound() {
  if (SoundOn()) Replace(spinSound, false);
}
void SoundManager::PlaySadSound() {
  if (SoundOn()) Replace(sadSound, false);
}
void SoundManager::PlayHappySound() {
  if (SoundOn()) OneShot(happySound);
}
void SoundManager::PlayWinSound() {
  if (SoundOn()) Replace(winSound, false);
}
void SoundManager::PlayCoinSound() {
  if (SoundOn()) OneShot(coinSound);
}

// Works with sound switched off too, so music that is already running can still be silenced. The
// clip is dropped as well, and PlayBGLoopSound sets it again.
void SoundManager::PauseBGSound() {
  AudioSource* source = Source();
  if (!source) return;
  source->Stop();
  source->clip = nullptr;
}
