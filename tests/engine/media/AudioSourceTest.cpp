/*
 * Checks AudioSource through the events it causes on an output that records instead of playing.
 * The fixture creates one source and keeps a pointer to the recorder; tests call Play, Pause, Stop
 * and the setters, move time with the tick helpers, and compare the recorded events. Played lists
 * starts only, while events holds pauses, resumes, stops and volume changes as well.
 */
#include "engine/media/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using Kind = AudioEvent::Kind;

class AudioSourceTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The base SetUp must run first; the recorder is then in place before the source exists.
    rec = &Audio().Record();
    source = &CreateGameObject("InterfaceAudioSources").AddComponent<AudioSource>();
  }
  // Keeps only the kind of each event, so a test can compare the whole sequence with a short list.
  std::vector<Kind> Kinds() const {
    std::vector<Kind> k;
    for (auto& e : rec->events()) k.push_back(e.kind);
    return k;
  }
  // Silent clips are enough because only events and lengths are checked. The 2 s of music set the
  // tick lengths used below.
  std::shared_ptr<AudioClip> click = AudioClip::Silence("DefaultClickSound", 0.25);
  std::shared_ptr<AudioClip> music = AudioClip::Silence("E1/I", 2.0);
  RecordingAudioOutput* rec = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotsAreRecordedWithSourceClipAndVolumeAndDoNotCountAsPlaying) {
  source->SetVolume(0.5f);
  // The one-shot's scale multiplies the source volume: 0.5 * 0.5 = 0.25. The second call gives no
  // scale and plays at the full 0.5.
  source->PlayOneShot(click, 0.5f);
  source->PlayOneShot(click);
  auto played = rec->PlayedBy("InterfaceAudioSources");
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "DefaultClickSound");
  EXPECT_FLOAT_EQ(played[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(played[1].volume, 0.5f);
  EXPECT_FALSE(played[0].loop);
  EXPECT_FALSE(source->isPlaying()) << "one-shots are not the source's clip";
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(ConsoleContains("PlayOneShot without a clip"));
  EXPECT_EQ(rec->Played().size(), 2u);
}

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnUnscaledTimeAndLoopsWhenAsked) {
  source->SetClip(music);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  SetTimeScale(0);  // a paused game does not stop its sound
  // 1.9 s is just short of the 2 s clip and the next 0.2 s passes its end. With a time scale of 0,
  // only unscaled time can get there.
  TickSeconds(1.9);
  EXPECT_TRUE(source->isPlaying());
  TickSeconds(0.2);
  EXPECT_FALSE(source->isPlaying());

  source->SetLoop(true);
  source->Play();
  TickSeconds(10);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(rec->Played().back().loop);
}

TEST_F(AudioSourceTest, PlayAfterPauseResumesWhereItWas) {
  source->SetClip(music);
  source->Play();
  TickSeconds(1.0);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // The 30 s spent paused must not count: after 1 s played, 0.9 s more is still inside the clip
  // and another 0.2 s is past it.
  TickSeconds(30);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Pause, Kind::Resume}));
  TickSeconds(0.9);
  EXPECT_TRUE(source->isPlaying()) << "about a second of the clip was left";
  TickSeconds(0.2);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  // The earlier resume is not a start, so the count is 2: the first Play and this one.
  EXPECT_EQ(rec->Played().size(), 2u) << "after its end Play starts the clip again";
}

TEST_F(AudioSourceTest, PauseAndStopReachTheOneShotsToo) {
  source->SetClip(music);
  source->Play();
  source->PlayOneShot(click);
  source->Pause();
  // There is one Pause for the clip and one for the one-shot, as each is a voice of its own.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Play, Kind::Pause, Kind::Pause}));
  source->Stop();
  EXPECT_EQ(Kinds().back(), Kind::Stop);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatPlays) {
  source->SetClip(music);
  source->SetLoop(true);
  source->Play();
  // Muting sends volume 0. SetVolume while muted only stores 0.3, which goes out when the mute
  // ends.
  source->SetMute(true);
  EXPECT_TRUE(source->isPlaying()) << "a muted source still plays";
  source->SetVolume(0.3f);
  source->SetMute(false);
  std::vector<float> volumes;
  for (auto& e : rec->events())
    if (e.kind == Kind::Volume) volumes.push_back(e.volume);
  EXPECT_EQ(volumes, (std::vector<float>{0.f, 0.3f})) << "no event for the volume change while muted";
}

TEST_F(AudioSourceTest, AnInactiveOrDestroyedSourceIsSilent) {
  source->SetClip(music);
  source->SetLoop(true);
  source->Play();
  source->gameObject().SetActive(false);
  EXPECT_EQ(Kinds().back(), Kind::Stop);
  // On an inactive object both calls start nothing, so the count stays at the one start from
  // before.
  source->Play();
  source->PlayOneShot(click);
  EXPECT_EQ(rec->Played().size(), 1u);
  source->gameObject().SetActive(true);
  source->Play();
  ASSERT_EQ(rec->Played().size(), 2u);
  Destroy(&source->gameObject());
  // The last event before this was a Play, so a Stop here comes from the destruction.
  Tick();
  EXPECT_EQ(Kinds().back(), Kind::Stop);
}

TEST_F(AudioSourceTest, WithoutADeviceTheOutputIsSilentButKeepsTime) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A null output selects the silent one, which still has to track time so that the 2 s clip ends
  // by 2.1 s.
  Audio().SetOutput(nullptr);
  EXPECT_EQ(Audio().Output().Name(), "silent");
  source->SetClip(music);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  TickSeconds(2.1);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine
