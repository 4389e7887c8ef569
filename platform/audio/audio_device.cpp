// The sound output: SDL_mixer when a device opens, otherwise a silent back end that keeps the
// same bookkeeping (voices end after their clip's length on the real clock). Both record the
// name of every clip started, so tests and automation can tell which sounds played.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {

// A clip in the device's format; `pcm` outlives the chunk that points into it.
struct DeviceChunk {
  Mix_Chunk* chunk = nullptr;
  std::vector<Uint8> pcm;
};

struct Voice {
  AudioClipRef clip;  // kept alive while it may still play
  int channel = -1;   // mixer channel (-1 on the silent back end)
  bool loop = false;
  double startedAt = 0;  // real clock, for the silent back end
};

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;
constexpr size_t kPlayedLogLimit = 4096;  // nobody reading it must not grow it forever

struct DeviceState {
  bool mixerOpen = false;
  bool audioSubsystem = false;
  bool failureLogged = false;
  int frequency = AudioClip::kSampleRate;
  Uint16 format = AUDIO_S16SYS;
  int channels = 2;
  int allocatedChannels = 0;
  int nextVoice = 1;
  std::unordered_map<int, Voice> voices;
  std::vector<int> channelVoice;  // which voice each mixer channel was last given
  std::vector<std::weak_ptr<AudioClip>> converted;
  std::vector<std::string> played;
  std::thread opening;      // a background open under way (it alone touches the fields above)
  std::string openFailure;  // why it failed, logged on the main thread
};

// Never destroyed: clips held in other statics release their chunks through it at exit.
DeviceState& S() {
  static DeviceState* state = new DeviceState();
  return *state;
}

void Settle();

void FreeChunk(DeviceChunk* dc) {
  if (!dc) return;
  Settle();
  if (dc->chunk && S().mixerOpen)
    Mix_FreeChunk(dc->chunk);  // halts any channel playing it first
  else if (dc->chunk)
    SDL_free(dc->chunk);
  delete dc;
}

// Converts the mono 44.1 kHz clip to the device format once; nullptr (logged) on failure.
Mix_Chunk* ChunkFor(const AudioClipRef& clip) {
  if (clip->deviceChunk) return static_cast<DeviceChunk*>(clip->deviceChunk)->chunk;
  DeviceState& s = S();
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::kSampleRate, s.format,
                        static_cast<Uint8>(s.channels), s.frequency) < 0) {
    Log::Error(std::string("Audio: cannot convert clip \"") + clip->name +
               "\" for the device: " + SDL_GetError());
    return nullptr;
  }
  auto* dc = new DeviceChunk();
  const int srcLen = static_cast<int>(clip->samples.size() * sizeof(int16_t));
  cvt.len = srcLen;
  dc->pcm.resize(static_cast<size_t>(srcLen) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  if (srcLen > 0) std::memcpy(dc->pcm.data(), clip->samples.data(), static_cast<size_t>(srcLen));
  if (cvt.needed) {
    cvt.buf = dc->pcm.data();
    if (SDL_ConvertAudio(&cvt) < 0) {
      Log::Error(std::string("Audio: converting clip \"") + clip->name + "\" failed: " + SDL_GetError());
      delete dc;
      return nullptr;
    }
    dc->pcm.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    dc->pcm.resize(static_cast<size_t>(srcLen));
  }
  dc->chunk = Mix_QuickLoad_RAW(dc->pcm.data(), static_cast<Uint32>(dc->pcm.size()));
  if (!dc->chunk) {
    Log::Error(std::string("Audio: cannot load clip \"") + clip->name + "\": " + Mix_GetError());
    delete dc;
    return nullptr;
  }
  clip->deviceChunk = dc;
  s.converted.push_back(clip);
  return dc->chunk;
}

bool VoiceLive(const Voice& v, int id) {
  DeviceState& s = S();
  if (v.channel >= 0) {
    if (!s.mixerOpen || v.channel >= static_cast<int>(s.channelVoice.size())) return false;
    return s.channelVoice[v.channel] == id && Mix_Playing(v.channel) != 0;
  }
  return v.loop || Time::realtimeSinceStartup - v.startedAt < static_cast<double>(v.clip->Length());
}

// Drops finished voices (and the clips they held) now and then, not on every call.
void Prune() {
  DeviceState& s = S();
  if (s.voices.size() < 64) return;
  std::erase_if(s.voices, [](const auto& kv) { return !VoiceLive(kv.second, kv.first); });
  std::erase_if(s.converted, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
}

int Volume(float v) {
  if (!std::isfinite(v)) v = 0.0f;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void LogFailureOnce(const std::string& why) {
  DeviceState& s = S();
  if (s.failureLogged) return;
  s.failureLogged = true;
  Log::Error(
      "Audio: " + why +
      "; the game carries on without sound (no sound card? SDL_AUDIODRIVER=dummy gives a silent driver)");
}

// SDL_mixer on the default device: "" when it opened, otherwise why not.
std::string OpenMixer(DeviceState& s) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return std::string("no audio subsystem (") + SDL_GetError() + ")";
  s.audioSubsystem = true;
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    std::string why = std::string("cannot open the sound device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audioSubsystem = false;
    return why;
  }
  int channels = 2;
  Mix_QuerySpec(&s.frequency, &s.format, &channels);  // the device may differ from what was asked
  s.channels = channels;
  s.allocatedChannels = Mix_AllocateChannels(kChannels);
  s.channelVoice.assign(static_cast<size_t>(s.allocatedChannels), 0);
  s.mixerOpen = true;
  return "";
}

// Waits for a background open to end.
void Settle() {
  DeviceState& s = S();
  if (!s.opening.joinable()) return;
  s.opening.join();
  if (!s.openFailure.empty()) LogFailureOnce(s.openFailure);
  s.openFailure.clear();
}

}  // namespace

namespace AudioOutput {
void ReleaseChunk(void* deviceChunk) { FreeChunk(static_cast<DeviceChunk*>(deviceChunk)); }
}  // namespace AudioOutput

bool AudioDevice::Open(bool wantSound) {
  DeviceState& s = S();
  Settle();
  if (s.mixerOpen) Close();
  if (!wantSound) return true;
  const std::string why = OpenMixer(s);
  if (!why.empty()) LogFailureOnce(why);
  return why.empty();
}

void AudioDevice::OpenInBackground(bool wantSound) {
#ifdef __EMSCRIPTEN__
  Open(wantSound);
#else
  DeviceState& s = S();
  Settle();
  if (s.mixerOpen) Close();
  if (!wantSound) return;
  s.opening = std::thread([&s] {
    s.openFailure = OpenMixer(s);
    SDL_TLSCleanup();  // SDL keeps its error text per thread; this thread is not one of SDL's
  });
#endif
}

void AudioDevice::Close() {
  Settle();
  DeviceState& s = S();
  if (s.mixerOpen) {
    Mix_HaltChannel(-1);
    // Chunks belong to this device: free them now, the clips convert again if it reopens.
    for (auto& weak : s.converted) {
      if (auto clip = weak.lock()) {
        FreeChunk(static_cast<DeviceChunk*>(clip->deviceChunk));
        clip->deviceChunk = nullptr;
      }
    }
    s.converted.clear();
    Mix_CloseAudio();
    s.mixerOpen = false;
  }
  if (s.audioSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audioSubsystem = false;
  }
  s.voices.clear();
  s.channelVoice.clear();
}

bool AudioDevice::Silent() {
  Settle();
  return !S().mixerOpen;
}

int AudioDevice::Play(const AudioClipRef& clip, float volume, bool loop) {
  if (!clip) return -1;
  Settle();
  DeviceState& s = S();
  if (s.played.size() >= kPlayedLogLimit) s.played.erase(s.played.begin());
  s.played.push_back(clip->name);
  Prune();

  Voice voice{.clip = clip, .loop = loop, .startedAt = Time::realtimeSinceStartup};
  const int id = s.nextVoice++;
  if (s.mixerOpen) {
    if (clip->samples.empty()) return -1;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && s.allocatedChannels < kMaxChannels) {
      // Every channel is busy: make room rather than drop the sound.
      s.allocatedChannels = Mix_AllocateChannels(std::min(kMaxChannels, s.allocatedChannels * 2));
      s.channelVoice.resize(static_cast<size_t>(s.allocatedChannels), 0);
      channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return -1;  // more than kMaxChannels at once: this one is skipped
    Mix_Volume(channel, Volume(volume));
    if (channel >= static_cast<int>(s.channelVoice.size()))
      s.channelVoice.resize(static_cast<size_t>(channel) + 1, 0);
    s.channelVoice[channel] = id;
    voice.channel = channel;
  }
  s.voices.emplace(id, std::move(voice));
  return id;
}

void AudioDevice::Stop(int voice) {
  Settle();
  DeviceState& s = S();
  auto it = s.voices.find(voice);
  if (it == s.voices.end()) return;
  if (VoiceLive(it->second, voice) && it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
  s.voices.erase(it);
}

void AudioDevice::SetVolume(int voice, float volume) {
  Settle();
  DeviceState& s = S();
  auto it = s.voices.find(voice);
  if (it == s.voices.end() || it->second.channel < 0) return;
  if (VoiceLive(it->second, voice)) Mix_Volume(it->second.channel, Volume(volume));
}

bool AudioDevice::IsPlaying(int voice) {
  Settle();
  DeviceState& s = S();
  auto it = s.voices.find(voice);
  return it != s.voices.end() && VoiceLive(it->second, voice);
}

void AudioDevice::SetPaused(bool paused) {
  Settle();
  if (!S().mixerOpen) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

std::vector<std::string> AudioDevice::TakePlayedLog() {
  std::vector<std::string> out;
  out.swap(S().played);
  return out;
}
