/*
 * Checks that AudioClip::Decode turns WAV bytes into stereo samples at 44100 Hz, reports bytes it
 * cannot use as errors, and that Silence makes clips of a given length.
 */
#include "engine/media/AudioClip.h"

#include <gtest/gtest.h>

#include "tests/engine/media/TestMedia.h"

namespace engine {
namespace {

TEST(AudioClipTest, WavIsDecodedToStereoAt44100) {
  struct Case {
    int rate, channels;
  };
  // The rates lie below, at and above 44100, with mono and stereo input.
  for (Case c : {Case{22050, 1}, Case{44100, 2}, Case{8000, 1}, Case{48000, 2}}) {
    auto clip = AudioClip::Decode("tone", testing::MakeWav(0.5, c.rate, c.channels));
    ASSERT_TRUE(clip.ok()) << c.rate << ": " << clip.error();
    EXPECT_EQ(clip.value()->name(), "tone");
    EXPECT_NEAR(clip.value()->length(), 0.5, 0.01) << c.rate;
    // Left and right samples share one list, so an odd count would mean a broken pair.
    EXPECT_EQ(clip.value()->samples().size() % 2, 0u);
    int peak = 0;
    for (auto s : clip.value()->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_NEAR(peak, 8000, 400) << "the tone survives resampling";
  }
}

TEST(AudioClipTest, DamagedOrForeignBytesAreErrors) {
  std::string wav = testing::MakeWav(0.2);
  // Keeps just the 44 header bytes, so no sample follows.
  std::string noData = wav.substr(0, 44);
  std::string badFormat = wav;
  badFormat[20] = 0x55;  // unknown format tag
  const std::string cases[] = {
      "", "RIFF", "OggS garbage that is not a stream", "ID3 mp3 bytes", wav.substr(0, 30), noData, badFormat};
  for (const auto& c : cases) {
    auto clip = AudioClip::Decode("bad", c);
    EXPECT_FALSE(clip.ok()) << c.size();
    if (!clip.ok()) {
      // The message has to contain the name passed to Decode, so a log tells which clip failed.
      EXPECT_NE(clip.error().find("bad"), std::string::npos) << clip.error();
    }
  }
}

TEST(AudioClipTest, SilenceHasTheAskedLength) {
  auto s = AudioClip::Silence("quiet", 1.5);
  // 1.5 s * 44100 = 66150 frames; a negative length gives an empty clip.
  EXPECT_EQ(s->frames(), 66150u);
  EXPECT_EQ(AudioClip::Silence("none", -1)->frames(), 0u);
}

}  // namespace
}  // namespace engine
