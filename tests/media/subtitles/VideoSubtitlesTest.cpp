/*
 * Plays simulated clips in a hand-built girl scene and checks which subtitle text is on screen at
 * given frames. SetUp writes the tables and texts as packaged files, Build loads the scene and
 * takes the controller, loader and localisation service from its container, and Play prepares a
 * clip and starts it. The clip name is the key throughout: it picks the texts file in the episode
 * table and names the clip's own table of frame ranges. The "Language" preference and changes to a
 * table must come before Build, which loads them. The last two tests skip Build and call the
 * config model and the installer directly.
 */
#include "media/subtitles/VideoSubtitles.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/media/support/MediaSceneRig.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {

using testing::LayerParts;

// A girl scene of episode 1 with localisation and subtitles, and one layer built by hand.
class VideoSubtitlesTest : public testing::MediaFixture {
 protected:
  // The base SetUp goes first, since it registers the resource folder that the files below are
  // written to. The list of episode tables gets one entry, so index 0 is the one that finds a
  // table.
  void SetUp() override {
    MediaFixture::SetUp();
    SceneSignature::SetEpisode(1);
    // Maps a clip name to the texts file its lines come from. A clip that is not a key here counts
    // as having no subtitles.
    WriteDictionaryTable("TestEpisodeSubtitles", {{"E1_TestStory", "Subtitles.xlsx - Test"},
                                                  {"E1_TestBroken", "Subtitles.xlsx - Test"},
                                                  {"E1_TestNoDash", "Subtitles.xlsx - Test"}});
    // Ranges are "first-last" with both ends included: "120-180" covers 61 frames, and the line is
    // gone at 181.
    WriteDictionaryTable("E1_TestStory", {{"TestStory_Hello", "120-180"}, {"TestStory_Bye", "185-188"}});
    // The first range is well formed and the second has a start that is not a number, so the error
    // comes from a later entry of the table.
    WriteDictionaryTable("E1_TestBroken", {{"TestStory_Hello", "10-20"}, {"TestStory_Bye", "abc-10"}});
    WriteDictionaryTable("E1_TestNoDash", {{"TestStory_Hello", "120"}});
    WriteResource("Localization/Subtitles.xlsx - Test.csv",
                  "\"Key\",\"English\",\"Russian\"~\n"
                  "\"TestStory_Hello\",\"Hi, you came!\",\"Привет, ты пришёл!\"~\n"
                  "\"TestStory_Bye\",\"See you!\",\"Пока!\"~\n");
    configs.dictionaryConfigs = {std::make_shared<DictionaryConfig>("TestEpisodeSubtitles")};
  }
  void TearDown() override {
    // The layer holds raw pointers to components of the engine's scene, so it must go before the
    // base resets the engine. The episode is static state and is reset too, or the next test would
    // inherit episode 1.
    video.reset();
    SceneSignature::Reset();
    MediaFixture::TearDown();
  }

  // The scene callback fills `layer` and `text`, so both are valid only after LoadScene. A test
  // calls this after its preferences and tables are in place and before Play.
  void Build(bool subtitlesOn) {
    engine::Scenes().RegisterScene("GirlScene", [this](engine::Scene& s) {
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<testing::BasicsInstaller>();
      auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
      localization.languageBasicFonts = &basic;
      localization.languageAdvancedFonts = &advanced;
      auto& canvasRoot = engine::CreateUIObject(s.CreateObject("GirlSceneCanvas"), "Videos");
      layer = MakeLayerParts("StoryVideoPlayer", &canvasRoot.gameObject(), 1);
      auto& block = engine::CreateUIObject(canvasRoot.gameObject(), "Subtitles");
      text = &block.gameObject().AddComponent<LocalizedText>();
      installers.AddComponent<testing::RoutineOwner>();  // runs the layer's routines
      auto& subtitles = installers.AddComponent<VideoSubtitlesInstaller>();
      subtitles.subtitlesGameObj = &block.gameObject();
      subtitles.subtitlesText = text;
      subtitles.subtitlesConfigsModel = &configs;
    });
    engine::Scenes().LoadScene("GirlScene");
    Tick();  // the container's Initialize: tables, subtitles, texts
    auto& c = engine::Scenes().GetActiveScene().Container();
    controller = c.TryResolve<VideoSubtitlesController>();
    loader = c.TryResolve<VideoSubtitlesLoader>();
    service = c.TryResolve<LocalizationService>();
    ASSERT_TRUE(controller && loader && service);
    // Set before the layer gets its controller, so the state already holds when a clip starts.
    controller->ChangeSubtitlesState(subtitlesOn);
    // MakeVideo passes `owner` on as the runner of the layer's routines, so the member is looked
    // up again after the scene load and before that call.
    owner = static_cast<testing::RoutineOwner*>(engine::FindObjectOfType<testing::RoutineOwner>());
    video = MakeVideo(layer);
    // Replaces the wiring done in MakeVideo, which passes no subtitles controller. The sound
    // controller stays null.
    video->Setup(controller, nullptr, &preparer);
  }
  // The empty config asks for an endless loop. With the default 200 frames, the test story's last
  // range, 185-188, still fits before the end of the clip.
  void Play(const std::string& clip, std::int64_t frames = 200) {
    PrepareLayer(*video, SimClip(clip, frames));
    video->Start({});
  }
  // Looks at both the active flag and the text, so a line counts as hidden whether its object was
  // switched off or its text emptied.
  bool Shown() const { return text->gameObject().activeSelf() && !text->text().empty(); }
  // Steps until the player shows `frame`.
  void StepToFrame(std::int64_t frame) {
    // Stops at the first frame at or past the target, and the second check then demands an exact
    // hit. A target the player has already passed therefore fails instead of being accepted.
    ASSERT_TRUE(StepUntil([&] { return layer.player->frame() >= frame; }, 400));
    ASSERT_EQ(layer.player->frame(), frame);
  }

  // The installer in the scene keeps the addresses of this model and of the font sets below. As
  // fixture members they outlive the scene, which TearDown destroys first.
  VideoSubtitlesConfigsModel configs;
  LanguagesFontsConfig basic = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advanced = LanguagesFontsConfig::Advanced();
  LayerParts layer;
  LocalizedText* text = nullptr;
  VideoSubtitlesController* controller = nullptr;
  VideoSubtitlesLoader* loader = nullptr;
  LocalizationService* service = nullptr;
  std::unique_ptr<Video> video;
};

// The languages follow the column order of the texts file: 0 is the English column, 1 the Russian
// one.
struct LanguageCase {
  int language;  // the "Language" preference
  const char* hello;
  const char* bye;
};

class VideoSubtitlesLanguageTest : public VideoSubtitlesTest,
                                   public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(VideoSubtitlesLanguageTest, ALineIsShownThroughItsFrameRangeInTheCurrentLanguage) {
  // Written before Build, because the localisation service starts up during it.
  engine::PlayerPrefs::SetInt("Language", GetParam().language);
  Build(true);
  // The one tick inside Build is enough to finish loading, so Play needs no further wait.
  EXPECT_FLOAT_EQ(loader->GetLoadProgress(), 1.f);
  Play("E1_TestStory");
  // Frame 119 is the last one before the range 120-180, so the single step that follows crosses
  // its edge.
  StepToFrame(119);
  EXPECT_FALSE(Shown());
  Step();
  EXPECT_TRUE(Shown()) << "from frame 120";
  EXPECT_EQ(text->text(), GetParam().hello);
  // Build created the block under the "Videos" object, so this parent shows that it was moved when
  // the line came up.
  EXPECT_EQ(text->gameObject().parent(), layer.object) << "attached to the playing layer's image";
  StepToFrame(180);
  EXPECT_TRUE(Shown()) << "through frame 180";
  Step();
  EXPECT_FALSE(Shown()) << "cleared at the first check reading 181";
  StepToFrame(185);
  EXPECT_EQ(text->text(), GetParam().bye);
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoSubtitlesLanguageTest,
                         ::testing::Values(LanguageCase{0, "Hi, you came!", "See you!"},
                                           LanguageCase{1, "Привет, ты пришёл!", "Пока!"}));

TEST_F(VideoSubtitlesTest, ALanguageSwitchReRendersTheLineOnScreen) {
  engine::PlayerPrefs::SetInt("Language", 0);
  Build(true);
  Play("E1_TestStory");
  StepToFrame(130);
  EXPECT_EQ(text->text(), "Hi, you came!");
  service->SetCurrentLanguageAbbriviature("RU");
  // No step lies between the switch and this check, so the text has to change inside the call
  // itself.
  EXPECT_EQ(text->text(), "Привет, ты пришёл!");
}

TEST_F(VideoSubtitlesTest, TheLinesShowAgainOnTheNextLoopOfALoopingClip) {
  // Replaces the table from SetUp, whose ranges start at frame 120 and would never be met in a
  // 50-frame clip.
  WriteDictionaryTable("E1_TestStory", {{"TestStory_Hello", "10-20"}});
  Build(true);
  Play("E1_TestStory", 50);
  int shownFrames = 0, timesShown = 0;
  bool was = false;
  // Three whole loops of a 50-frame clip (each ends at frame 49).
  for (int i = 0; i < 200 && video->looper().PlayedLoopCount() < 3; ++i) {
    Step();
    if (Shown()) ++shownFrames;
    // Counts the change from hidden to shown, so a line that stays up for 11 frames adds one.
    if (Shown() && !was) ++timesShown;
    was = Shown();
  }
  EXPECT_EQ(video->looper().PlayedLoopCount(), 3);
  EXPECT_EQ(timesShown, 3) << "once per loop";
  EXPECT_EQ(shownFrames, 3 * 11) << "frames 10 to 20 of each loop";
}

TEST_F(VideoSubtitlesTest, APausedPlayerHidesTheLineMetAtAScanAndAStopEndsTheWatch) {
  Build(true);
  Play("E1_TestStory");
  StepToFrame(130);
  ASSERT_TRUE(Shown());
  video->Stop();  // paused while the line is on screen: the line stays
  Step(5);
  EXPECT_TRUE(Shown());
  // Resumes from the paused frame 130, inside 120-180, so the line has to last until the player
  // reads 181.
  video->Start({});
  StepToFrame(181);
  EXPECT_FALSE(Shown());
  video->Stop();
  Step(3);
  // At least one, as the layer was stopped twice and the test does not fix how many watches ended
  // by now.
  EXPECT_GE(Logged("MonitoringVideoPlayerCoroutine was ended with frame"), 1)
      << "not playing at a pass start";
}

struct MalformedCase {
  const char* clip;
  const char* error;
};

class VideoSubtitlesMalformedTest : public VideoSubtitlesTest,
                                    public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(VideoSubtitlesMalformedTest, AMalformedRangeLogsAndTheClipShowsNoSubtitles) {
  Build(true);
  Play(GetParam().clip);
  Step(150);
  EXPECT_FALSE(Shown());
  // Exactly one entry after 150 frames: the range is parsed once for the clip, not again on each
  // frame.
  EXPECT_EQ(Logged(GetParam().error), 1);
}

// "abc-10" has a dash but no number before it, so the start is missing. "120" is a number without
// a dash, so it reads as a start with no end.
INSTANTIATE_TEST_SUITE_P(
    Ranges, VideoSubtitlesMalformedTest,
    ::testing::Values(
        MalformedCase{"E1_TestBroken",
                      "ConvertVideoPlayerFramesToDictionary failed, cuz abc-10 does not have 'startFrame'!"},
        MalformedCase{"E1_TestNoDash",
                      "ConvertVideoPlayerFramesToDictionary failed, cuz 120 does not have 'endFrame'!"}));

// The clip is missing from the episode table, which is reported twice: once when its data is
// loaded and once when the watch on the player is asked for. Neither stops playback.
TEST_F(VideoSubtitlesTest, AClipWithoutSubtitlesPlaysAndLogsTwoWarnings) {
  Build(true);
  Play("E1_FeatherItem_Reaction");
  Step(150);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(
      Logged("LoadVideoSubtitleData failed, cuz 'videoName' E1_FeatherItem_Reaction does not contains in "
             "'subtitledVideosData'!"),
      1);
  EXPECT_EQ(
      Logged(
          "StartMonitoringVideoPlayer failed, cuz 'subtitlesData' does not has key E1_FeatherItem_Reaction"),
      1);
  EXPECT_TRUE(layer.player->isPlaying());
}

TEST_F(VideoSubtitlesTest, WithSubtitlesOffNoLineIsShown) {
  Build(false);
  Play("E1_TestStory");
  // Frame 150 lies in the middle of 120-180, where the line would be up if subtitles were on.
  StepToFrame(150);
  EXPECT_FALSE(Shown());
}

TEST_F(VideoSubtitlesTest, TheEpisodeTableIsPickedByIndexWithItsLoggedRefusals) {
  VideoSubtitlesConfigsModel two;
  two.dictionaryConfigs = {std::make_shared<DictionaryConfig>("A"), std::make_shared<DictionaryConfig>("B")};
  VideoSubtitlesConfigsModel none;
  // The index counts from 0, so 1 gives the second table.
  EXPECT_EQ(two.GetVideoSubtitlesConfig(1)->name(), "B");
  EXPECT_FALSE(two.GetVideoSubtitlesConfig(-1));
  EXPECT_EQ(Logged("Warn|VideoSubtitlesConfigsModel: GetVideoSubtitlesConfig failed, cuz 'episodeNumber' -1 "
                   "is not valid!"),
            1);
  // With two tables, 2 is the first index past the end and 3 lies beyond it. Both return null and
  // log an error.
  EXPECT_FALSE(two.GetVideoSubtitlesConfig(2));
  EXPECT_FALSE(two.GetVideoSubtitlesConfig(3));
  // The level prefix keeps the warning logged for -1 out of this count.
  EXPECT_EQ(Logged("Err|VideoSubtitlesConfigsModel: GetVideoSubtitlesConfig failed, cuz 'episodeNumber'"), 2);
  EXPECT_FALSE(none.GetVideoSubtitlesConfig(0));
  EXPECT_EQ(Logged("GetVideoSubtitlesConfig failed, cuz 'dictionaryConfigs.Length' is empty!"), 1);
}

TEST_F(VideoSubtitlesTest, AnInstallerMissingAPartBindsNothing) {
  VideoSubtitlesInstaller& installer = canvas->AddComponent<VideoSubtitlesInstaller>();
  // Both parts are missing here, yet the text is the one reported, so it is checked before the
  // rect transform.
  EXPECT_FALSE(installer.CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'subtitlesText' is null!"), 1);
  installer.subtitlesText = &canvas->AddComponent<LocalizedText>();
  // A plain game object, unlike one from CreateUIObject, has no rect transform, so a non-null
  // object is still refused.
  installer.subtitlesGameObj = &engine::CreateGameObject("NoRect");
  EXPECT_FALSE(installer.CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'subtitlesRectTransform' is null!"), 1);
}

}  // namespace
}  // namespace tickle
