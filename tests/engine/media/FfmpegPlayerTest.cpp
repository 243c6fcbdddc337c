// The real player on generated demo clips, through FFmpeg.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content-pack/src/Media.h"
#include "engine/assets/AssetStore.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/media/TestClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class FfmpegPlayerTest : public testing::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    dir = new testing::TempDir();
    contentpack::DemoClip c;
    c.name = "E1_BellyArea_Background_Calm";
    c.frames = 50;
    clipBytes = new std::string(contentpack::EncodeDemoClip(c).value());
    testing::WriteFile(*dir / "calm.avi", *clipBytes);
    // Made by the ffmpeg command line from a 320 x 180 demo clip of 60 frames.
    const auto source = testing::DemoSource(*dir, 60);
    const std::string from = "-i " + testing::Quoted(source) + " ";
    const std::string h264 =
        "-c:v libx264 -preset veryfast -crf 20 -g 250 -bf 3 -sc_threshold 0 -pix_fmt yuv420p ";
    made = testing::Ffmpeg(from + h264 + "-c:a aac " + testing::Quoted(*dir / "longgop.mp4")) &&
           testing::Ffmpeg(from + "-vf \"setpts='if(lt(N,25),N,2*N-25)/(25*TB)'\" -fps_mode vfr " + h264 +
                           "-an " + testing::Quoted(*dir / "vfr.mkv")) &&
           testing::Ffmpeg(
               from + "-f lavfi -i sine=frequency=300:duration=2.4:sample_rate=22050 -map 0:v -map 0:a " +
               "-map 1:a -c:v copy -c:a pcm_s16le " + testing::Quoted(*dir / "two-tracks.avi"));
  }
  static void TearDownTestSuite() {
    delete dir;
    delete clipBytes;
  }
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(made) << "the ffmpeg command line could not make the test clips";
    rec = &Audio().Record();
    player = &CreateGameObject("GameVideoPlayer").AddComponent<VideoPlayer>();
    player->errorReceived.AddListener([this](VideoPlayer&, const std::string& m) { errors.push_back(m); });
  }
  bool PrepareNow(std::shared_ptr<VideoClip> clip) {
    player->SetClip(std::move(clip));
    player->Prepare();
    for (int i = 0; i < 5 && !player->isPrepared() && errors.empty(); ++i) Tick();
    return player->isPrepared();
  }
  std::int64_t Shown() const { return contentpack::ReadClipFrameNumber(*player->texture()); }
  // Real-time runs: frames of no game time, until `done` or about two seconds of wall time.
  template <typename F>
  bool UpdateUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      Tick(0);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  static testing::TempDir* dir;
  static std::string* clipBytes;
  static inline bool made = false;
  VideoPlayer* player = nullptr;
  RecordingAudioOutput* rec = nullptr;
  std::vector<std::string> errors;
};
testing::TempDir* FfmpegPlayerTest::dir = nullptr;
std::string* FfmpegPlayerTest::clipBytes = nullptr;

TEST_F(FfmpegPlayerTest, PreparesTheFirstFrameOfAGeneratedClip) {
  auto clip = VideoClip::FromFile("E1_BellyArea_Background_Calm", *dir / "calm.avi");
  EXPECT_EQ(clip->frameCount(), 50);
  EXPECT_EQ(clip->width(), 640);
  EXPECT_DOUBLE_EQ(clip->length(), 2.0);
  ASSERT_TRUE(PrepareNow(clip)) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(player->frameCount(), 50u);
  EXPECT_DOUBLE_EQ(player->frameRate(), 25);
  EXPECT_EQ(player->texture()->width, 640);
  EXPECT_EQ(player->texture()->height, 360);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(FfmpegPlayerTest, PlaybackFollowsTheFrameLoopAndTheSoundPlaysOnTrackZero) {
  ASSERT_TRUE(PrepareNow(VideoClip::FromFile("calm", *dir / "calm.avi")));
  player->Play();
  TickFrames(30, 1.0 / 60);  // half a second
  EXPECT_EQ(player->frame(), 12);
  EXPECT_EQ(Shown(), 12);
  TickFrames(30, 1.0 / 60);
  EXPECT_EQ(Shown(), 25);
  auto played = rec->PlayedBy("GameVideoPlayer");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "calm");
}

TEST_F(FfmpegPlayerTest, SeeksAreFrameExactOnAnAllIntraClip) {
  ASSERT_TRUE(PrepareNow(VideoClip::FromFile("calm", *dir / "calm.avi")));
  for (std::int64_t f : {37, 3, 49, 48, 0, 25, 26, 24, 1, 49}) {
    player->SetFrame(f);
    EXPECT_EQ(player->frame(), f);
    EXPECT_EQ(Shown(), f) << "asked " << f;
  }
  player->SetFrame(1000);
  EXPECT_EQ(Shown(), 49);
}

TEST_F(FfmpegPlayerTest, AClipInsideABundlePlaysFromTheBundleFile) {
  bundle::Writer w;
  w.Add("E1_BellyArea_Background_Calm", AssetType::VideoClip, *clipBytes);
  ASSERT_TRUE(w.WriteFile(*dir / "e1z2_assets_all.bundle").ok());
  Assets().ClearSearchFolders();
  Assets().AddSearchFolder(dir->path());
  auto h = Assets().LoadAssetAsync("E1_BellyArea_Background_Calm", AssetType::VideoClip);
  Tick();
  auto clip = h.Result<VideoClip>();
  ASSERT_TRUE(clip) << h.error();
  EXPECT_EQ(clip->source(), VideoClip::Source::BundleEntry);
  ASSERT_TRUE(PrepareNow(clip));
  player->SetFrame(33);
  EXPECT_EQ(Shown(), 33);
}

// Damaged clips of every kind give an error event and no crash (the sanitizer runs check the
// reads), and the player stays usable.
TEST_F(FfmpegPlayerTest, DamagedClipsAreErrorsNotCrashes) {
  const std::string& good = *clipBytes;
  std::mt19937 rng(7);
  std::string noise(4000, '\0');
  for (auto& ch : noise) ch = static_cast<char>(rng());
  std::string scrambled = good;
  for (std::size_t i = 4096; i < scrambled.size(); i += 97) scrambled[i] = static_cast<char>(rng());
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"noise", noise},
      {"header only", good.substr(0, 200)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"scrambled frames", scrambled},
  };
  for (const auto& c : cases) {
    errors.clear();
    testing::WriteFile(*dir / "bad.avi", c.bytes);
    player->SetClip(nullptr);
    if (PrepareNow(VideoClip::FromFile(c.name, *dir / "bad.avi"))) {
      // It opened: playing and seeking through it must report damage, or play, never crash.
      player->Play();
      TickFrames(60, 0.04);
      for (std::int64_t f : {40, 10, 0}) player->SetFrame(f);
    } else {
      ASSERT_FALSE(errors.empty()) << c.name;
      EXPECT_FALSE(errors[0].empty());
    }
  }
  errors.clear();
  EXPECT_TRUE(PrepareNow(VideoClip::FromFile("good again", *dir / "calm.avi")));
  EXPECT_FALSE(VideoClip::FromFile("missing", *dir / "nope.avi")->Probe().ok());
}

// A long-GOP H.264 clip with B-frames plays its last frames on time and loops back to its start.
TEST_F(FfmpegPlayerTest, ALongGopClipPlaysToItsLastFrameAndLoops) {
  ASSERT_TRUE(PrepareNow(VideoClip::FromFile("longgop", *dir / "longgop.mp4"))) << errors[0];
  ASSERT_EQ(player->frameCount(), 60u);
  player->Play();
  for (std::int64_t f = 1; f < 60; ++f) {
    Tick(0.04);
    ASSERT_EQ(player->frame(), f);
    ASSERT_EQ(Shown(), f);
  }
  TickFrames(5, 0.04);
  EXPECT_EQ(Shown(), 59) << "the last frame holds";
  EXPECT_TRUE(player->isPlaying());
  player->SetFrame(-1);
  EXPECT_EQ(Shown(), 0);
  TickFrames(3, 0.04);
  EXPECT_EQ(Shown(), 3);
  EXPECT_TRUE(errors.empty());
}

// A clip of variable frame rate plays at its own pace: the first second at 25 fps, then 35 frames
// at 12.5 fps; its last frame lasts what its packet says (40 ms), 3.76 s in all.
TEST_F(FfmpegPlayerTest, AVariableRateClipPlaysByItsTimestamps) {
  auto clip = VideoClip::FromFile("vfr", *dir / "vfr.mkv");
  EXPECT_NEAR(clip->length(), 3.76, 1e-9);
  ASSERT_TRUE(PrepareNow(clip));
  player->Play();
  struct At {
    double seconds;
    std::int64_t frame;
  };
  double now = 0;
  for (At at : {At{0.5, 12}, {1.0, 25}, {1.5, 31}, {2.5, 43}, {2.9, 48}, {3.71, 58}, {3.72, 59}, {5, 59}}) {
    TickSeconds(at.seconds - now, 1.0 / 60);
    now = at.seconds;
    EXPECT_EQ(player->frame(), at.frame) << at.seconds << " s";
    EXPECT_EQ(Shown(), at.frame) << at.seconds << " s";
  }
  player->SetFrame(31);
  EXPECT_NEAR(player->time(), 1.48, 1e-9);
  EXPECT_NEAR(player->frameRate(), 60 / 3.76, 1e-9);
}

// Every sound track plays, each at its own volume and mute.
TEST_F(FfmpegPlayerTest, EverySoundTrackPlaysWithItsOwnVolumeAndMute) {
  ASSERT_TRUE(PrepareNow(VideoClip::FromFile("two", *dir / "two-tracks.avi")));
  player->SetDirectAudioVolume(1, 0.25f);
  player->Play();
  auto played = rec->PlayedBy("GameVideoPlayer");
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "two");
  EXPECT_FLOAT_EQ(played[0].volume, 1.f);
  EXPECT_EQ(played[1].clip, "two (track 1)");
  EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
  EXPECT_NE(played[0].voice, played[1].voice);
  player->SetDirectAudioMute(1, true);
  EXPECT_EQ(rec->events().back().voice, played[1].voice);
  EXPECT_FLOAT_EQ(rec->events().back().volume, 0.f);
  player->SetDirectAudioVolume(0, 0.5f);
  EXPECT_EQ(rec->events().back().voice, played[0].voice);
  EXPECT_FLOAT_EQ(rec->events().back().volume, 0.5f);
  player->SetFrame(30);
  played = rec->PlayedBy("GameVideoPlayer");
  ASSERT_EQ(played.size(), 4u) << "a seek restarts both tracks there";
  EXPECT_DOUBLE_EQ(played[2].offset, 1.2);
  EXPECT_FLOAT_EQ(played[3].volume, 0.f);
}

// In real time the frame loop never waits for the decoder: preparation and a seek far from the
// key frame land in a later Update, exactly where asked, while the frame shown stays put.
TEST_F(FfmpegPlayerTest, InRealTimePreparationAndSeeksLandInALaterUpdate) {
  Videos().SetRealTime(true);
  player->SetClip(VideoClip::FromFile("longgop", *dir / "longgop.mp4"));
  player->Play();
  EXPECT_FALSE(player->isPrepared());
  ASSERT_TRUE(UpdateUntil([&] { return player->isPrepared() || !errors.empty(); }));
  ASSERT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(Shown(), 0);
  player->SetFrame(55);
  EXPECT_EQ(player->frame(), 0) << "the seek has not landed inside the call";
  EXPECT_EQ(Shown(), 0);
  ASSERT_TRUE(UpdateUntil([&] { return player->frame() != 0; }));
  EXPECT_EQ(player->frame(), 55);
  EXPECT_EQ(Shown(), 55);
  // Playing on: frames come as the decoder delivers them, never behind the shown one.
  std::int64_t last = 55;
  for (int i = 0; i < 200 && player->frame() < 59; ++i) {
    Tick(0.04);
    EXPECT_GE(player->frame(), last);
    EXPECT_EQ(Shown(), player->frame());
    last = player->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(player->frame(), 59);
  // A seek still in flight is dropped with the player.
  player->SetFrame(40);
  player->Stop();
  EXPECT_EQ(player->frame(), -1);
  player->Play();
  player->SetFrame(30);
  ASSERT_TRUE(UpdateUntil([&] { return player->frame() == 30; }));
  EXPECT_EQ(Shown(), 30);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine
