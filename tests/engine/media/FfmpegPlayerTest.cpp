// The real player on generated demo clips, through FFmpeg.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content-pack/src/Media.h"
#include "engine/assets/AssetStore.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneManager.h"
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
  }
  static void TearDownTestSuite() {
    delete dir;
    delete clipBytes;
  }
  void SetUp() override {
    EngineFixture::SetUp();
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

  static testing::TempDir* dir;
  static std::string* clipBytes;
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

}  // namespace
}  // namespace engine
