// Synthesised clips: lengths, loudness, shape (sweeps rise, bright noise is bright), mixing, and the
// clip library's stand-in for unknown names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace {

// Judges generated clips by measuring their samples, not by comparing them with stored sound.
// Loudness is the largest absolute sample in a range, here clamped to the clip's end so the
// defaults cover it all, and pitch or brightness is the number of sign changes. Expected positions
// follow from 44100 samples per second. Reported mistakes are counted through the log's sink,
// which tests must hold before they make the clips in question.
int Peak(const AudioClip& c, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, c.samples.size()); ++i)
    peak = std::max(peak, std::abs(int(c.samples[i])));
  return peak;
}

// Compares each sample with the one before it, hence the start at from + 1. Zero counts as
// positive, so silence gives 0, while a steady tone gives about two crossings per cycle.
int ZeroCrossings(const AudioClip& c, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < std::min(to, c.samples.size()); ++i)
    n += (c.samples[i - 1] < 0) != (c.samples[i] < 0) ? 1 : 0;
  return n;
}

// Counts error lines written while it lives.
class ErrorCounter {
 public:
  // The sink keeps this object's address, so the counter must stay where it was made until its
  // destructor clears the sink. Use one at a time: clearing does not bring back an earlier sink.
  ErrorCounter() {
    Log::SetSink([this](bool isError, std::string_view) { errors += isError ? 1 : 0; });
  }
  ~ErrorCounter() { Log::SetSink({}); }
  int errors = 0;
};

struct LengthCase {
  const char* name;
  AudioClipRef clip;
  size_t samples;
};

TEST(Synth, ClipLengthsFollowTheRecipe) {
  // Has to exist before the table, whose initialisers build the clips and so log the error.
  ErrorCounter log;
  // Notes takes its length per note: 3 notes of 0.2 s are 3 * 8820 = 26460 samples. Recipes with
  // nothing to play still give a clip, with no samples, and not null.
  const LengthCase cases[] = {
      {"sweep", Synth::Sweep("whoosh", 800, 200, 0.25f), 11025},
      {"noise", Synth::Noise("cut", 0.1f, 0.8f), 4410},
      {"notes", Synth::Notes("chime", {523.25f, 659.25f, 783.99f}, 0.2f), 26460},
      {"empty", Synth::Sweep("nothing", 440, 440, 0.0f), 0},
      {"negative length", Synth::Noise("typo", -1.0f, 0.5f), 0},
      {"no notes", Synth::Notes("silent jingle", {}, 0.3f), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.clip);
    EXPECT_EQ(c.clip->samples.size(), c.samples);
    EXPECT_NEAR(c.clip->Length(), c.samples / 44100.0f, 1e-6f);
  }
  EXPECT_EQ(log.errors, 1);  // only the negative length is a mistake worth reporting
}

TEST(Synth, EveryRecipeSoundsAtItsVolumeAndStartsAndEndsQuietly) {
  const AudioClipRef clips[] = {
      Synth::Sweep("sine", 300, 900, 0.3f, 0, 0.5f),  Synth::Sweep("square", 300, 900, 0.3f, 1, 0.5f),
      Synth::Sweep("saw", 300, 900, 0.3f, 2, 0.5f),   Synth::Sweep("triangle", 300, 900, 0.3f, 3, 0.5f),
      Synth::Noise("dull", 0.3f, 0.0f, 0.5f),         Synth::Noise("bright", 0.3f, 1.0f, 0.5f),
      Synth::Notes("bells", {440, 880}, 0.15f, 0.5f),
  };
  for (const auto& c : clips) {
    SCOPED_TRACE(c->name);
    EXPECT_GT(Peak(*c), 0.25 * 32767);
    // At volume 0.5 the peak must lie between a quarter and half of full scale; the extra 1 leaves
    // room for rounding.
    EXPECT_LE(Peak(*c), 0.5 * 32767 + 1);
    EXPECT_LT(std::abs(int(c->samples.front())), 800);  // no click at the start
    // Looks at the last 20 samples, about 0.45 ms. The subtraction is unsigned, so a clip needs at
    // least 20 samples; these have 13230.
    EXPECT_LT(Peak(*c, c->samples.size() - 20), 800);   // nor at the end
  }
}

TEST(Synth, RisingSweepGetsHigher) {
  AudioClipRef up = Synth::Sweep("rise", 200, 1600, 0.5f, 0, 0.6f);
  size_t n = up->samples.size();
  // If the pitch rises linearly, the first quarter averages 375 Hz and the last 1425 Hz, a ratio
  // of 3.8, which leaves a margin over 3.
  EXPECT_GT(ZeroCrossings(*up, n * 3 / 4, n), 3 * ZeroCrossings(*up, 0, n / 4));
}

TEST(Synth, ToneMakesNoiseBrighter) {
  AudioClipRef dull = Synth::Noise("thud", 0.2f, 0.05f);
  AudioClipRef bright = Synth::Noise("hiss", 0.2f, 1.0f);
  size_t n = dull->samples.size();
  EXPECT_GT(ZeroCrossings(*bright, 0, n), 4 * ZeroCrossings(*dull, 0, n));
}

TEST(Synth, SameRecipeGivesTheSameSamples) {
  EXPECT_EQ(Synth::Noise("splatter", 0.2f, 0.4f)->samples, Synth::Noise("splatter", 0.2f, 0.4f)->samples);
}

TEST(Synth, RestsAreSilent) {
  AudioClipRef c = Synth::Notes("with rest", {440, 0, 440}, 0.1f);
  // Each note fills 4410 samples, so the rest, written as frequency 0, is the second block. The
  // first note must not ring on into it.
  EXPECT_EQ(Peak(*c, 4410, 8820), 0);
  EXPECT_GT(Peak(*c, 8820, 13230), 1000);
}

TEST(Synth, MixIntoExtendsAndSaturates) {
  AudioClip a;
  a.samples.assign(100, 30000);
  AudioClip b;
  b.samples.assign(100, 10000);
  // The offset is 50 samples, so b covers 50 to 149 and a has to grow from 100 to 150.
  Synth::MixInto(a, b, 50.0f / 44100.0f);
  ASSERT_EQ(a.samples.size(), 150u);
  EXPECT_EQ(a.samples[10], 30000);   // before b starts
  EXPECT_EQ(a.samples[60], 32767);   // clipped, not wrapped round to a negative value
  EXPECT_EQ(a.samples[120], 10000);  // b alone past the end of a
  Synth::MixInto(a, b, 0.0f, -4.0f);
  // 30000 - 40000 = -10000. Clamping the scaled b to -32768 before adding would give -2768, so
  // only the sum may be clamped.
  EXPECT_EQ(a.samples[0], -10000);
  EXPECT_EQ(a.samples[120], 10000);  // past the end of b: untouched
  Synth::MixInto(a, b, 0.0f, -4.0f);
  EXPECT_EQ(a.samples[0], -32768);
}

TEST(Synth, MixingAClipIntoItself) {
  AudioClipRef c = Synth::Sweep("echo", 400, 400, 0.1f);
  // Source and target are the same vector, which grows and changes during the mix, so the expected
  // value needs a copy taken beforehand.
  std::vector<int16_t> before = c->samples;
  Synth::MixInto(*c, *c, 0.05f, 0.5f);
  ASSERT_EQ(c->samples.size(), before.size() + 2205);
  // The last sample lies past the original's end and holds only the echo. It must come from the
  // old sample 4409, not from that sample with echo already added.
  EXPECT_EQ(c->samples.back(), static_cast<int16_t>(std::lround(before.back() * 0.5f)));
}

TEST(ClipLibrary, NamedClipsAndASilentStandIn) {
  // The library is shared by the whole process, so clips filed elsewhere are dropped first and
  // this test's own at the end.
  ClipLibrary::Clear();
  ErrorCounter log;
  ClipLibrary::Add("coin", Synth::Notes("", {988, 1319}, 0.08f));
  ASSERT_TRUE(ClipLibrary::Has("coin"));
  EXPECT_EQ(ClipLibrary::Get("coin")->name, "coin");  // an unnamed clip takes the name it is filed under
  EXPECT_EQ(log.errors, 0);

  AudioClipRef missing = ClipLibrary::Get("no such sound");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(ClipLibrary::Has("no such sound"));
  EXPECT_EQ(missing->name, "no such sound");
  EXPECT_GT(missing->samples.size(), 0u);
  EXPECT_EQ(Peak(*missing), 0);
  ClipLibrary::Get("no such sound");
  EXPECT_EQ(log.errors, 1);  // once per name

  ClipLibrary::Add("late", nullptr);
  EXPECT_FALSE(ClipLibrary::Has("late"));
  ClipLibrary::Clear();
  EXPECT_FALSE(ClipLibrary::Has("coin"));
}

}  // namespace
