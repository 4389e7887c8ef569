// Sound and vibration settings on the real scene: the gate, one-shots, replacing clips, the music.
#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "tests/progression/progression_fixture.h"

// Checks the sound component through two views: the device's log of played clips, and the audio
// source that holds the music or a clip that took its place. The stored "sound" setting gates each
// request to play. SetSound writes it and empties the log, so a test calls it before the sounds it
// wants to observe. The last test counts vibrations against missed throws in real play.
class SoundTest : public ProgressionFixture {
 protected:
  SoundManager* sound() const { return SoundManager::Instance; }
  AudioSource* source() const { return sound()->audioSource; }
  // An empty string stands for no source or no clip, so the name can be compared without a null
  // check.
  std::string SourceClip() const { return source() && source()->clip ? source()->clip->name : ""; }
  void SetSound(const std::string& value) {
    PlayerPrefs::SetString("sound", value);
    PlayerPrefs::Save();
    AudioDevice::TakePlayedLog();
  }
};

TEST_F(SoundTest, SceneStartsTheMusicWhenSoundIsOn) {
  ASSERT_NE(sound(), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("SoundManager")->GetComponent<SoundManager>(), sound());
  EXPECT_EQ(SourceClip(), "bg_loop");
  EXPECT_TRUE(source()->loop);
  EXPECT_TRUE(source()->isPlaying());
}

TEST_F(SoundTest, OnlyTheExactWordOnLetsSoundsPlay) {
  struct Case {
    const char* setting;
    bool plays;
  };
  // The comparison is exact: a different case, a trailing space or an empty setting all count as
  // off.
  for (Case c :
       {Case{"on", true}, Case{"off", false}, Case{"ON", false}, Case{"", false}, Case{"on ", false}}) {
    SCOPED_TRACE(c.setting);
    SetSound(c.setting);
    sound()->PlaySoundFruit(2);
    sound()->PlayButtonSound();
    sound()->PlayCoinSound();
    sound()->PlayWinSound();
    const auto played = AudioDevice::TakePlayedLog();
    if (c.plays) {
      // PlaySoundFruit logs two clips, the cut for its index and then a splatter, so four calls
      // give five names in call order.
      EXPECT_EQ(played, (std::vector<std::string>{"cut2", "splatter3", "button", "coin", "win"}));
    } else {
      EXPECT_TRUE(played.empty());
    }
  }
}

TEST_F(SoundTest, ReplacingSoundsEndTheMusicUntilTheNextStart) {
  struct Case {
    const char* what;
    void (SoundManager::*play)();
    const char* clip;
  };
  const Case cases[] = {
      {"win", &SoundManager::PlayWinSound, "win"},
      {"lose and countdown", &SoundManager::PlaySadSound, "sad"},
      {"wheel spin", &SoundManager::PlaySpinSound, "spin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSound("on");
    // Music is started afresh for each case, because the case before left its own clip in the
    // source.
    sound()->PlayBGLoopSound();
    (sound()->*c.play)();
    EXPECT_EQ(SourceClip(), c.clip);
    EXPECT_FALSE(source()->loop);
    // One-shots leave the replacing clip alone.
    sound()->PlayHappySound();
    sound()->PlayClaimSpinSound();
    EXPECT_EQ(SourceClip(), c.clip);
  }
}

TEST_F(SoundTest, PauseRemovesTheMusicEvenWithSoundOff) {
  SetSound("off");
  // Pausing is not held back by the setting, while the request to start the music right after it
  // is.
  sound()->PauseBGSound();
  EXPECT_EQ(source()->clip, nullptr);
  EXPECT_FALSE(source()->isPlaying());
  sound()->PlayBGLoopSound();
  EXPECT_EQ(source()->clip, nullptr) << "a refused request does nothing at all";
}

TEST_F(SoundTest, SceneStartedWithSoundOffHasNoMusicWhateverTheSettingBecomes) {
  SetSound("off");
  // The setting must be stored before the relaunch, because the scene decides at its start whether
  // to begin the music.
  Relaunch();
  EXPECT_EQ(source()->clip, nullptr);
  ui()->OnSound();
  RunSeconds(0.5f);
  EXPECT_EQ(PrefString("sound"), "on");
  EXPECT_EQ(source()->clip, nullptr);
  // Switching sound on restores the volume but does not bring the music back; the source still has
  // no clip.
  EXPECT_FLOAT_EQ(source()->volume, 1.0f);
}

TEST_F(SoundTest, EveryClipIsARealSound) {
  std::vector<AudioClipRef> clips = sound()->soundFruits;
  clips.insert(clips.end(), sound()->splatters.begin(), sound()->splatters.end());
  for (const AudioClipRef& c :
       {sound()->missedSound, sound()->bgLoopSound, sound()->buttonSound, sound()->completeSound,
        sound()->giftSound, sound()->claimSpinSound, sound()->spinSound, sound()->sadSound,
        sound()->happySound, sound()->winSound, sound()->coinSound})
    clips.push_back(c);
  ASSERT_EQ(sound()->soundFruits.size(), 10u);
  ASSERT_GE(sound()->splatters.size(), 4u);
  for (const AudioClipRef& clip : clips) {
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name);
    // Finds the sample furthest from zero in either direction. An empty clip yields end(), which
    // the check below catches before the iterator is read.
    const auto loudest = std::max_element(clip->samples.begin(), clip->samples.end(),
                                          [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    ASSERT_NE(loudest, clip->samples.end());
    EXPECT_GT(std::abs(*loudest), 2000) << "silent clip";
    const auto clipped = std::count_if(clip->samples.begin(), clip->samples.end(),
                                       [](int16_t v) { return v >= 32766 || v <= -32767; });
    // Fewer than one sample in 200 may sit at the limits. For a clip of 44100 samples, 220 are
    // accepted (220 * 200 = 44000) and 221 are not.
    EXPECT_LT(clipped * 200, static_cast<long>(clip->samples.size())) << "the mix distorts";
  }
  EXPECT_GE(sound()->bgLoopSound->Length(), 3.0f) << "the music loop lasts a few seconds";
}

TEST_F(SoundTest, UnknownFruitSoundStillSplattersAndIsLogged) {
  SetSound("on");
  sound()->PlaySoundFruit(42);
  // Index 42 has no cut clip, so of the usual pair only the splatter is played.
  EXPECT_EQ(AudioDevice::TakePlayedLog(), std::vector<std::string>{"splatter3"});
  EXPECT_TRUE(Logged("no cut sound for fruit sound index 42"));
}

// A missed throw vibrates only while "vibrate" is exactly "on".
TEST_F(SoundTest, MissedThrowsVibrateOnlyWhenVibrationIsOn) {
  struct Case {
    const char* setting;
    bool vibrates;
  };
  for (Case c : {Case{"on", true}, Case{"off", false}, Case{"ON", false}}) {
    SCOPED_TRACE(c.setting);
    PlayerPrefs::SetString("vibrate", c.setting);
    // Sound has to be on in every case, because misses are recognised by the "missed" clip in the
    // log.
    SetSound("on");
    ui()->ShowStartMenu();
    RunFrames(1);
    ASSERT_TRUE(Tap("Play"));
    int misses = 0;
    const int before = Device::VibrationCount();
    // Whether a throw misses depends on the run, so up to twelve are tried and the loop ends at
    // the first miss.
    for (int throws = 0; throws < 12 && misses == 0; ++throws) {
      if (!WaitUntilThrowable(6.0f)) break;
      ThrowAndWait();
      // The log is emptied after each throw, so a miss is counted once.
      const auto played = AudioDevice::TakePlayedLog();
      misses += static_cast<int>(std::count(played.begin(), played.end(), "missed"));
    }
    // The skip ends the whole test, so settings later in the list are not tried either.
    if (misses == 0) GTEST_SKIP() << "no throw missed in this seeded run";
    EXPECT_EQ(Device::VibrationCount() - before, c.vibrates ? misses : 0);
    // Ends this round of play so that the next setting starts from a fresh one.
    game()->ResetGameplay();
  }
}
