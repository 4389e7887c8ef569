// Clip lifetime and the library of clips by name.
#include "platform/audio/audio_clip.h"

#include <set>
#include <unordered_map>

#include "platform/audio/audio_output.h"
#include "platform/core/log.h"

AudioClip::~AudioClip() {
  if (deviceChunk) AudioOutput::ReleaseChunk(deviceChunk);
}

AudioClip& AudioClip::operator=(const AudioClip& other) {
  if (this == &other) return *this;
  name = other.name;
  samples = other.samples;
  // The converted copy belongs to the old sound.
  if (deviceChunk) AudioOutput::ReleaseChunk(deviceChunk);
  // Cleared so that the destructor cannot release the same chunk twice.
  deviceChunk = nullptr;
  return *this;
}

namespace {

struct Library {
  std::unordered_map<std::string, AudioClipRef> clips;
  // Kept apart from the real clips so that Has stays false for a name that was only asked for.
  std::unordered_map<std::string, AudioClipRef> standIns;  // silent clips handed out for unknown names
};

Library& Lib() {
  static Library lib;
  return lib;
}

constexpr float kStandInSeconds = 0.05f;

}  // namespace

void ClipLibrary::Add(const std::string& name, AudioClipRef clip) {
  if (!clip) {
    Log::Error("ClipLibrary: \"" + name + "\" was added without a clip; it will play as silence");
    return;
  }
  // A clip that already has a name keeps it, so its name can differ from the key it is stored
  // under.
  if (clip->name.empty()) clip->name = name;
  Lib().clips[name] = std::move(clip);
  Lib().standIns.erase(name);
}

AudioClipRef ClipLibrary::Get(const std::string& name) {
  Library& lib = Lib();
  if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
  // The first request inserts a null entry, which the test below fills and logs; later requests
  // share that clip quietly.
  auto& standIn = lib.standIns[name];
  if (!standIn) {
    Log::Error("ClipLibrary: no clip named \"" + name +
               "\" (is it in the loading scene's sound recipes?); playing silence instead");
    standIn = std::make_shared<AudioClip>();
    standIn->name = name;
    // 0.05 s at 44100 Hz gives 2205 zero samples.
    standIn->samples.assign(static_cast<size_t>(kStandInSeconds * AudioClip::kSampleRate), 0);
  }
  return standIn;
}

bool ClipLibrary::Has(const std::string& name) { return Lib().clips.count(name) > 0; }

void ClipLibrary::Clear() {
  Lib().clips.clear();
  Lib().standIns.clear();
}
