#include "media/scene/MediaShowcaseScene.h"

#include <gtest/gtest.h>

#include <map>

#include <filesystem>

#include "content-pack/src/Media.h"
#include "core/records/SceneSignature.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {

// The showcase over the demo content: real clips decoded by FFmpeg in two layers, the packaged
// subtitles, sounds and music.
class MediaShowcaseSceneTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    engine::UseContent();
    engine::Screen::SetSize(640, 360);  // the clips' own size, so a picture shows their bar codes
    engine::Scenes().RegisterScene(kMediaShowcaseSceneName, BuildMediaShowcaseScene);
    engine::Scenes().LoadScene(kMediaShowcaseSceneName);
    for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>())
      players[player->gameObject().name()] = player;
    for (auto* text : engine::FindObjectsOfType<engine::Text>())
      if (!dynamic_cast<LocalizedText*>(text)) status = text;  // the status line is the one plain text
    subtitle = engine::FindObjectOfType<LocalizedText>(true);
  }
  void TearDown() override {
    SceneSignature::Reset();
    MediaFixture::TearDown();
  }
  bool Says(const std::string& part) const {
    return status && status->text().find(part) != std::string::npos;
  }
  float Alpha(const std::string& layer) {
    return players[layer]->GetComponent<engine::CanvasGroup>()->alpha();
  }
  // Draws the screen; the frame number its bar code shows. The picture is kept for a person to see.
  std::int64_t ShownFrame(const std::string& file) {
    engine::Canvas::ForceUpdateCanvases();
    engine::OffscreenRenderer renderer(640, 360);
    EXPECT_TRUE(renderer.ok()) << renderer.error();
    if (!renderer.ok()) return -1;
    renderer.Render();
    const std::filesystem::path shots = engine::testing::PictureDir("media");
    EXPECT_TRUE(renderer.SavePng(shots / file).ok());
    return contentpack::ReadClipFrameNumber(*renderer.ReadPixels());
  }
  std::size_t Played(const std::string& source, bool loop = false) const {
    std::size_t n = 0;
    for (const auto& e : rec->PlayedBy(source)) n += e.loop == loop;
    return n;
  }

  std::map<std::string, engine::VideoPlayer*> players;
  engine::Text* status = nullptr;
  LocalizedText* subtitle = nullptr;
};

TEST_F(MediaShowcaseSceneTest, TheStoryPlaysWithSubtitlesThenASoundAndAFadeSwitchToTheSecondState) {
  ASSERT_EQ(players.size(), 2u);
  ASSERT_TRUE(status && subtitle);
  ASSERT_TRUE(StepUntil([&] { return Says("State Idle"); }, 100)) << "loading ends";
  engine::VideoPlayer* story = players["IdleVideoPlayer"];
  engine::VideoPlayer* calm = players["ArmpitsAreaVideoPlayer"];
  ASSERT_TRUE(story->clip() && calm->clip());
  EXPECT_EQ(story->clip()->name(), "E1_StoryVideo");
  EXPECT_EQ(Played("MusicAudioSource", true), 1u) << "the episode's music loops under the clips";

  ASSERT_TRUE(StepUntil([&] { return story->frame() >= 20; }, 60));
  EXPECT_TRUE(story->isPlaying());
  EXPECT_FLOAT_EQ(Alpha("IdleVideoPlayer"), 1.f);
  EXPECT_TRUE(subtitle->gameObject().activeInHierarchy());
  EXPECT_EQ(subtitle->text(), "Oh, hi! You must be the new one everyone is talking about.");
  EXPECT_EQ(Played("InterfaceAudioSource"), 0u);
  EXPECT_EQ(ShownFrame("media-showcase-1.png"), story->frame()) << "the story is on screen";

  ASSERT_TRUE(StepUntil([&] { return Says("Sound DefaultClickSound"); }, 100));
  ASSERT_EQ(rec->PlayedBy("InterfaceAudioSource").size(), 1u);
  EXPECT_NE(rec->PlayedBy("InterfaceAudioSource")[0].clip.find("DefaultClickSound"), std::string::npos);
  Step(12);
  EXPECT_GT(Alpha("ArmpitsAreaVideoPlayer"), 0.2f) << "half way through the fade";
  EXPECT_LT(Alpha("ArmpitsAreaVideoPlayer"), 0.8f);
  Step(40);
  EXPECT_FLOAT_EQ(Alpha("ArmpitsAreaVideoPlayer"), 1.f);
  EXPECT_FLOAT_EQ(Alpha("IdleVideoPlayer"), 0.f) << "the layer below fades out after it";
  EXPECT_TRUE(calm->isPlaying());
  EXPECT_EQ(ShownFrame("media-showcase-2.png"), calm->frame()) << "the second layer covers the first";
  EXPECT_EQ(Played("MusicAudioSource", true), 1u) << "the music is not started again";
}

// The screen as the player sees it, from the renderer's record, at the showcase's moments: the
// status line and the subtitle whole and readable over the story, half way through the fade, and
// over the second layer.
TEST_F(MediaShowcaseSceneTest, TheStatusLineAndTheSubtitlesAreWholeAtEveryMoment) {
  engine::testing::ScreenCheck screen;
  auto check = [&](const std::string& moment, const std::vector<std::string>& texts) {
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << moment << ":\n" << screen.Describe();
    screen.ExpectTexts(texts);
  };
  ASSERT_TRUE(StepUntil([&] { return Says("State Idle"); }, 100));
  ASSERT_TRUE(StepUntil([&] { return players["IdleVideoPlayer"]->frame() >= 20; }, 60));
  check("the story", {"State Idle", "Oh, hi! You must be the new one everyone is talking about."});
  ASSERT_TRUE(StepUntil([&] { return Says("Sound DefaultClickSound"); }, 100));
  Step(12);
  check("half way through the fade", {"Sound DefaultClickSound"});
  Step(40);
  check("the second state", {"Sound DefaultClickSound"});
}

}  // namespace
}  // namespace tickle
