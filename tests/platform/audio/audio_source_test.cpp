// Audio sources on the silent back end and on SDL's dummy driver: what plays, for how long, what
// stops it, and which clip names were started.
#include "platform/audio/audio_source.h"

#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioDevice::Close();
    ASSERT_TRUE(AudioDevice::Open(false));
    Time::realtimeSinceStartup = 100.0;
    AudioDevice::TakePlayedLog();
    owner_ = std::make_unique<GameObject>(GameObject::Def{.name = "SoundManager", .tag = ""});
    source_ = owner_->AddComponent<AudioSource>();
  }
  void TearDown() override {
    owner_.reset();
    AudioDevice::Close();
  }

  std::unique_ptr<GameObject> owner_;
  AudioSource* source_ = nullptr;
  AudioClipRef music_ = Synth::Notes("bgLoop", {262, 330, 392}, 0.2f);
  AudioClipRef coin_ = Synth::Notes("coin", {988, 1319}, 0.1f);  // 0.2 s
  AudioClipRef cut_ = Synth::Noise("cut", 0.15f, 0.7f);
};

TEST_F(AudioSourceTest, PlayAndOneShotsAreRecordedInOrder) {
  source_->clip = music_;
  source_->loop = true;
  source_->Play();
  source_->PlayOneShot(coin_);
  source_->PlayOneShot(cut_, 0.5f);
  EXPECT_THAT(AudioDevice::TakePlayedLog(), ElementsAre("bgLoop", "coin", "cut"));
  EXPECT_THAT(AudioDevice::TakePlayedLog(), IsEmpty());
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, ASingleClipEndsAfterItsLengthALoopDoesNot) {
  source_->clip = coin_;
  source_->Play();
  Time::realtimeSinceStartup += 0.19;
  EXPECT_TRUE(source_->isPlaying());
  Time::realtimeSinceStartup += 0.02;
  EXPECT_FALSE(source_->isPlaying());

  source_->loop = true;
  source_->Play();
  Time::realtimeSinceStartup += 60.0;
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLeaveTheSourcesClipAlone) {
  source_->PlayOneShot(coin_);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(source_->clip, nullptr);
  source_->clip = music_;
  source_->loop = true;
  source_->Play();
  source_->PlayOneShot(cut_);
  EXPECT_EQ(source_->clip, music_);
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, StopAndReplacingTheClipEndTheMusic) {
  source_->clip = music_;
  source_->loop = true;
  source_->Play();
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());

  source_->Play();
  source_->clip = nullptr;  // taking the clip away silences it at the next update
  source_->Update();
  EXPECT_FALSE(source_->isPlaying());

  source_->clip = music_;
  source_->Play();
  source_->clip = coin_;
  source_->loop = false;
  source_->Play();  // replacing: the music is not playing underneath any more
  Time::realtimeSinceStartup += 0.5;
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
  source_->Play();
  source_->PlayOneShot(nullptr);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_THAT(AudioDevice::TakePlayedLog(), IsEmpty());
}

TEST_F(AudioSourceTest, MutedSourceStillPlaysAndCanBeUnmuted) {
  source_->mute = true;
  source_->clip = music_;
  source_->loop = true;
  source_->Play();
  source_->Update();
  EXPECT_TRUE(source_->isPlaying());
  source_->mute = false;
  source_->volume = 0.0f;
  source_->Update();
  source_->volume = 1.0f;
  source_->Update();
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_THAT(AudioDevice::TakePlayedLog(), ElementsAre("bgLoop"));
}

TEST_F(AudioSourceTest, CopiesPlayNothingUntilTold) {
  source_->clip = music_;
  source_->loop = true;
  source_->Play();
  AudioSource copy(*source_);
  EXPECT_EQ(copy.clip, music_);
  EXPECT_TRUE(copy.loop);
  EXPECT_FALSE(copy.isPlaying());
}

// SDL's dummy driver opens a real mixer that outputs nowhere: the conversion path runs.
class AudioDeviceDriverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AudioDevice::Close();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(AudioDeviceDriverTest, DummyDriverPlaysThroughTheMixer) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open(true));
  EXPECT_FALSE(AudioDevice::Silent());
  AudioDevice::TakePlayedLog();
  AudioClipRef loop = Synth::Sweep("hum", 110, 110, 0.5f);
  int voice = AudioDevice::Play(loop, 0.8f, true);
  ASSERT_GE(voice, 0);
  EXPECT_TRUE(AudioDevice::IsPlaying(voice));
  EXPECT_NE(loop->deviceChunk, nullptr);
  AudioDevice::SetVolume(voice, 0.2f);
  // Many voices at once: more channels are made rather than sounds dropped.
  AudioClipRef tick = Synth::Noise("tick", 0.5f, 1.0f);
  for (int i = 0; i < 40; ++i) EXPECT_GE(AudioDevice::Play(tick, 1.0f, false), 0) << i;
  AudioDevice::Stop(voice);
  EXPECT_FALSE(AudioDevice::IsPlaying(voice));
  EXPECT_EQ(AudioDevice::TakePlayedLog().size(), 41u);
  AudioDevice::Close();
  EXPECT_EQ(loop->deviceChunk, nullptr);  // the device's copy went with the device
  EXPECT_TRUE(AudioDevice::Silent());
}

// The game pauses (a minimised window) with its music and sounds, and they go on where they were.
TEST_F(AudioDeviceDriverTest, PausingHoldsEveryChannelAndResumingLetsThemGoOn) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open(true));
  const int music = AudioDevice::Play(Synth::Sweep("bgLoop", 220, 220, 0.5f), 0.8f, true);
  const int sound = AudioDevice::Play(Synth::Noise("cut", 2.0f, 1.0f), 1.0f, false);
  ASSERT_GE(music, 0);
  ASSERT_GE(sound, 0);
  ASSERT_EQ(Mix_Paused(-1), 0);
  const int playing = Mix_Playing(-1);
  ASSERT_EQ(playing, 2);
  AudioDevice::SetPaused(true);
  EXPECT_EQ(Mix_Paused(-1), playing) << "music or a sound plays on while the game is paused";
  EXPECT_TRUE(AudioDevice::IsPlaying(music));
  EXPECT_TRUE(AudioDevice::IsPlaying(sound)) << "a paused sound is not over";
  AudioDevice::SetPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(AudioDevice::IsPlaying(music));
}

TEST_F(AudioDeviceDriverTest, NoSoundDeviceFallsBackToSilence) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  int errors = 0;
  Log::SetSink([&](bool isError, std::string_view) { errors += isError ? 1 : 0; });
  EXPECT_FALSE(AudioDevice::Open(true));
  EXPECT_FALSE(AudioDevice::Open(true));
  Log::SetSink({});
  EXPECT_LE(errors, 1);  // said once per run, not on every attempt
  EXPECT_TRUE(AudioDevice::Silent());
  AudioDevice::TakePlayedLog();
  int voice = AudioDevice::Play(Synth::Noise("splat", 0.1f, 0.5f), 1.0f, false);
  EXPECT_GE(voice, 0);
  EXPECT_THAT(AudioDevice::TakePlayedLog(), ElementsAre("splat"));
}

// A window opens the device on a worker thread; the first call that needs it waits for the open,
// so the first sound is not lost, and a failed open is reported once, from the main thread.
TEST_F(AudioDeviceDriverTest, AnOpenInTheBackgroundIsWaitedForByTheFirstSound) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioDevice::OpenInBackground(true);
  AudioClipRef hum = Synth::Sweep("hum", 110, 110, 0.5f);
  const int voice = AudioDevice::Play(hum, 0.8f, true);
  ASSERT_GE(voice, 0);
  EXPECT_NE(hum->deviceChunk, nullptr) << "played through the mixer, not the silent back end";
  EXPECT_TRUE(AudioDevice::IsPlaying(voice));
  EXPECT_FALSE(AudioDevice::Silent());
  AudioDevice::Close();
  EXPECT_TRUE(AudioDevice::Silent());

  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> errors;
  const auto main = std::this_thread::get_id();
  bool offMain = false;
  Log::SetSink([&](bool isError, std::string_view line) {
    if (!isError) return;
    errors.emplace_back(line);
    offMain |= std::this_thread::get_id() != main;
  });
  AudioDevice::OpenInBackground(true);
  EXPECT_TRUE(AudioDevice::Silent());
  AudioDevice::OpenInBackground(true);  // a second try while the first is settled: no second line
  EXPECT_TRUE(AudioDevice::Silent());
  Log::SetSink({});
  EXPECT_LE(errors.size(), 1u);
  EXPECT_FALSE(offMain);
  EXPECT_GE(AudioDevice::Play(Synth::Noise("splat", 0.1f, 0.5f), 1.0f, false), 0);
}

}  // namespace
