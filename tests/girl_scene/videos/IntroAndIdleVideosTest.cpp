/*
 * Drives the introduction and idle video services with the episode progress and the once-only keys
 * in PlayerPrefs, and checks which clip ends up on which layer. SetProgress fires a star table,
 * EpisodeProgressInfo turns it into a percentage, and the distributors work out from it which
 * checkpoint, win or idle video is due. Introductions are prepared and played on the overlap
 * layer, idle loops on the Idle layer. The container must be started before progress is set, and
 * the episode number is shared static state that TearDown resets.
 */
#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "girl_scene/videos/IdleAndReactionVideos.h"
#include "girl_scene/videos/IntroduceVideos.h"
#include "hub/config/GirlAreasConfig.h"
#include "tests/girl_scene/videos/GirlSceneVideoRig.h"

namespace tickle {
namespace {

using engine::PlayerPrefs;
using I = IntroduceVideo;
using S = GirlAreasVideoState;

// Counts how often the finish window is opened, so that a test can tell one opening from none or
// two.
class RecordingFinishWindow : public IFinishEpisodeWindow {
 public:
  void ShowWindow() override { ++shown; }
  int shown = 0;
};

// Episode 1 with ten items in each area, so that the progress moves in steps of 2.5 %.
class IntroAndIdleVideosTest : public testing::GirlSceneVideoRig {
 protected:
  void SetUp() override {
    GirlSceneVideoRig::SetUp();
    SceneSignature::SetEpisode(1);
    config.Init("Episode1GirlAreas");
    for (int a = 1; a <= 4; ++a)
      for (int i = 0; i < 10; ++i)
        config.girlAreasItemsConfig[static_cast<GirlAreaName>(a)].push_back(static_cast<TickleItem>(i));
    // One entry per episode, indexed from 0. In the first two, 20, 50 and 80 are the last
    // percentages at which idles 1, 2 and 3 are picked. The flag set in the second entry holds
    // that episode at idle 1 until FirstLevelCompleted is stored.
    idleConfigs.episodeIdleVideoProgressConfigs = {{20, 50, 80, 100, false}, {20, 50, 80, 100, true}, {}, {}};
    c.Bind<GirlAreasConfig>().FromInstance(&config);
    c.Bind<IFinishEpisodeWindow>().FromInstance(static_cast<IFinishEpisodeWindow*>(&finishWindow));
    c.Bind<EpisodesIdleVideoProgressConfigsModel>().FromInstance(&idleConfigs);
    c.Bind<CustomSignal>().WithId("LevelsStarsInfoReceived").AsCached();
    c.Bind<EpisodeProgressInfo>().AsSingle();
    c.Bind<CheckpointVideosDistributor>().AsSingle();
    c.Bind<WinEpisodeVideoDistributor>().AsSingle();
    c.Bind<EpisodeIdleVideoDistributor>().AsSingle();
    c.Bind<StoryVideoShowRepository>().AsSingle();
    c.Bind<CheckpointVideoShowRepository>().AsSingle();
    c.Bind<WinEpisodeVideoShowRepository>().AsSingle();
    c.Bind<StoryVideoShowService>().AsSingle();
    c.Bind<CheckpointVideoShowService>().AsSingle();
    c.Bind<WinEpisodeVideoShowService>().AsSingle();
    c.Bind<IntroduceVideosShowService>().AsSingle();
    c.Bind<EpisodeIdleVideoService>().AsSingle();
    UseClips({{"StoryVideo", "E1_StoryVideo"},
              {"CheckpointVideo_1", "E1_CheckpointVideo_1"},
              {"CheckpointVideo_2", "E1_CheckpointVideo_2"},
              {"WinEpisodeVideo", "E1_WinEpisodeVideo"},
              {"FirstIdleVideo", "E1_FirstIdleVideo"},
              {"SecondIdleVideo", "E1_SecondIdleVideo"}});
  }
  void TearDown() override {
    // The base teardown shuts the container down, so the episode number is reset after the
    // services that depend on it have stopped.
    GirlSceneVideoRig::TearDown();
    SceneSignature::Reset();
  }
  // Starts the scene's services (the story rule is decided here) and sets the progress.
  void StartAt(float percent) {
    Start();
    intro = c.Resolve<IntroduceVideosShowService>();
    idle = c.Resolve<EpisodeIdleVideoService>();
    SetProgress(percent);
  }
  void SetProgress(float percent) {
    // The added half rounds to the nearest whole item before the cast: 52.5 / 2.5 is 21, so the
    // first 21 of the 40 items get a star and the rest none.
    int wins = static_cast<int>(percent / 2.5f + 0.5f), n = 0;
    LevelsStarsInfo table;
    for (auto& [area, items] : config.girlAreasItemsConfig)
      for (TickleItem item : items) table[area][static_cast<int>(item)] = n++ < wins ? "1|0" : "0|0";
    // The maximum of 240 is six stars for each of 40 items. Progress counts items won, not stars:
    // 21 stars out of 240 would be under 9 %, while 21 items out of 40 are 52.5 %. The check below
    // also catches a percentage that is no multiple of 2.5.
    c.Resolve<CustomSignal>("LevelsStarsInfoReceived")->Invoke({table, 240});
    ASSERT_FLOAT_EQ(c.Resolve<EpisodeProgressInfo>()->EpisodeProgress(), percent);
  }
  // Prepares and plays the due intro, skipping it; true when both steps ended.
  bool PlayIntro() {
    bool prepared = false, shown = false;
    intro->PrepareIntroduceVideo([&] { prepared = true; });
    if (!StepUntil([&] { return prepared; }, 100)) return false;
    intro->PlayIntroduceVideo([&] { shown = true; });
    // If nothing is showing after the play call, there is nothing to skip. Otherwise the skip ends
    // the show within the call, so the flag is settled when it is returned.
    if (overlap->IsShowing()) {
      Step(2);
      overlap->Skip();
    }
    return shown;
  }
  static void Store(const char* key) { PlayerPrefs::SetInt(key, 1); }

  GirlAreasConfig config;
  EpisodesIdleVideoProgressConfigsModel idleConfigs;
  RecordingFinishWindow finishWindow;
  IntroduceVideosShowService* intro = nullptr;
  EpisodeIdleVideoService* idle = nullptr;
};

TEST_F(IntroAndIdleVideosTest, TheDueIntroFollowsProgressAndTheOnceOnlyKeys) {
  // A win or checkpoint video goes before the story. Above 50 and up to 80 the checkpoint is
  // number 1, above 80 and below 100 number 2; 50 and 100 themselves give 0. A stored key passes
  // the turn to the story without changing the number: at 62.5 with the first key stored the
  // checkpoint is still 1, yet Story is due. At 82.5 the first key does not hold back the second
  // checkpoint.
  struct Case {
    float progress;
    std::vector<const char*> stored;
    I due;
    int checkpoint;
  } cases[] = {
      {0, {}, I::Story, 0},
      {50, {"DontShowEpisode1StoryVideoTemplate"}, I::None, 0},
      {52.5f, {}, I::Checkpoint, 1},
      {62.5f, {"Episode1FirstCheckpointVideoShown"}, I::Story, 1},
      {80, {}, I::Checkpoint, 1},
      {82.5f, {"Episode1FirstCheckpointVideoShown"}, I::Checkpoint, 2},
      {90, {"Episode1SecondCheckpointVideoShown", "DontShowEpisode1StoryVideoTemplate"}, I::None, 2},
      {100, {"DontShowEpisode1StoryVideoTemplate"}, I::Win, 0},
      {100, {"DontShowEpisode1WinVideo"}, I::Story, 0},
      {100, {"DontShowEpisode1WinVideo", "DontShowEpisode1StoryVideoTemplate"}, I::None, 0},
  };
  StartAt(0);
  for (const auto& k : cases) {
    // The same running services handle the whole table, so keys left from one case would change
    // the result of the next.
    PlayerPrefs::DeleteAll();
    for (const char* key : k.stored) Store(key);
    SetProgress(k.progress);
    // The story rule is fixed when its service starts: started again, it reads this case's keys.
    c.Resolve<StoryVideoShowService>()->Initialize();
    EXPECT_EQ(intro->ChooseIntroduceVideo(), k.due) << k.progress << " with " << k.stored.size() << " keys";
    EXPECT_EQ(c.Resolve<CheckpointVideosDistributor>()->GetCheckpointNumber(), k.checkpoint) << k.progress;
  }
}

TEST_F(IntroAndIdleVideosTest, TheStoryPlaysOnceAndStoresItsKeyAtTheSkip) {
  StartAt(0);
  ASSERT_EQ(intro->ChooseIntroduceVideo(), I::Story);
  ASSERT_TRUE(PlayIntro());
  EXPECT_EQ(Player(S::None).clip()->name(), "E1_StoryVideo");
  // PlayIntro skips after two frames, so the key does not depend on the clip having played to its
  // end.
  EXPECT_TRUE(PlayerPrefs::HasKey("DontShowEpisode1StoryVideoTemplate"));
  EXPECT_EQ(intro->GetLoadProgress(), 1.f);
}

TEST_F(IntroAndIdleVideosTest, ACheckpointKeyIsStoredOnlyWhenTheIntrosAreCleared) {
  // 90 lies above 80, so the second checkpoint is due. Clearing must store that checkpoint's key
  // and leave the first one's alone.
  StartAt(90);
  ASSERT_TRUE(PlayIntro());
  EXPECT_EQ(Player(S::None).clip()->name(), "E1_CheckpointVideo_2");
  EXPECT_FALSE(PlayerPrefs::HasKey("Episode1SecondCheckpointVideoShown")) << "a closed app shows it again";
  intro->ClearAllIntroduceVideos();
  EXPECT_TRUE(PlayerPrefs::HasKey("Episode1SecondCheckpointVideoShown"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Episode1FirstCheckpointVideoShown"));
}

TEST_F(IntroAndIdleVideosTest, TheWinVideoStoresItsKeyAndOpensTheFinishWindow) {
  // The story key is missing here too, but at 100 the win video goes first. Ending it by a skip is
  // enough to store its key and open the window once.
  StartAt(100);
  ASSERT_TRUE(PlayIntro());
  EXPECT_EQ(Player(S::None).clip()->name(), "E1_WinEpisodeVideo");
  EXPECT_TRUE(PlayerPrefs::HasKey("DontShowEpisode1WinVideo"));
  EXPECT_EQ(finishWindow.shown, 1);
}

TEST_F(IntroAndIdleVideosTest, AnIntroClipThatNeverPreparesTimesOutAndTheIntroStillEnds) {
  // This replaces the table from SetUp before the services start, so the story key now leads to a
  // clip that needs 100000 frames to prepare.
  UseClips({{"StoryVideo", "E1_SlowStoryVideo"}}, 100000);
  StartAt(0);
  bool prepared = false;
  intro->PrepareIntroduceVideo([&] { prepared = true; });
  ASSERT_TRUE(
      StepUntil([&] { return prepared; }, static_cast<int>(kGirlSceneClipPrepareMaxTime / kFrame) + 20));
  // Progress has to reach 1 after a timeout as well, or a loading screen that waits for it would
  // stay up.
  EXPECT_EQ(intro->GetLoadProgress(), 1.f);
  bool shown = false;
  intro->PlayIntroduceVideo([&] { shown = true; });
  ASSERT_TRUE(StepUntil([&] { return shown; }, 20)) << "an unprepared layer ends the show at once";
}

TEST_F(IntroAndIdleVideosTest, TheIdleNumberFollowsTheThresholdsFromTheTop) {
  StartAt(0);
  auto* distributor = c.Resolve<EpisodeIdleVideoDistributor>();
  // A threshold belongs to the idle below it: 20 gives idle 1 and 22.5 gives 2, 80 gives 3 and
  // 82.5 gives 4. Index 4 lies past the four entries and gives -1 with a log line.
  struct Case {
    float progress;
    int episodeIndex;
    int idle;
  } cases[] = {{0, 0, 1},  {20, 0, 1},    {22.5f, 0, 2}, {50, 0, 2}, {62.5f, 0, 3},
               {80, 0, 3}, {82.5f, 0, 4}, {100, 0, 4},   {30, 1, 1}, {30, 4, -1}};
  for (const auto& k : cases) {
    SetProgress(k.progress);
    EXPECT_EQ(distributor->GetEpisodeIdleNumber(k.episodeIndex), k.idle)
        << k.progress << " episode " << k.episodeIndex;
  }
  // Progress is still 30 from the last case, above 20 and not above 50. Without this key the flag
  // in the second entry kept the number at 1; with it the thresholds decide and give 2.
  Store("FirstLevelCompleted");
  EXPECT_EQ(distributor->GetEpisodeIdleNumber(1), 2);
  EXPECT_EQ(Logged("GetEpisodeIdleNumber failed, cuz 'episodeNumber' 4 is larger then"), 1);
}

TEST_F(IntroAndIdleVideosTest, TheIdleServiceWaitsForTheProgressThenPreparesItsClip) {
  // Start is used instead of StartAt because the test needs the moment before any progress has
  // arrived.
  Start();
  idle = c.Resolve<EpisodeIdleVideoService>();
  EXPECT_EQ(idle->GetLoadProgress(), 0.f) << "the loading screen waits for the progress";
  SetProgress(30);
  // 30 is above 20 and not above 50, which gives idle 2 and so the key SecondIdleVideo.
  EXPECT_EQ(idle->EpisodeIdleNumber(), 2);
  EXPECT_EQ(idle->GetLoadProgress(), 1.f);
  bool prepared = false;
  idle->PrepareIdleVideo([&] { prepared = true; });
  ASSERT_TRUE(StepUntil([&] { return prepared; }, 100));
  EXPECT_EQ(Player(S::Idle).clip()->name(), "E1_SecondIdleVideo");
}

// The picked idle clip missing (its package not downloaded), the idle layer takes another of the
// episode's idle clips that is there: a loop, not a layer without a picture. A wrong number is an
// error that still completes the preparation.
TEST_F(IntroAndIdleVideosTest, AMissingIdleClipIsReplacedByAnotherOfTheEpisodeAndAWrongNumberIsAnError) {
  SceneSignature::SetEpisode(4);  // its config has no threshold above 0: idle 4, which has no clip
  StartAt(50);
  ASSERT_EQ(idle->EpisodeIdleNumber(), 4);
  bool prepared = false;
  idle->PrepareIdleVideo([&] { prepared = true; });
  ASSERT_TRUE(StepUntil([&] { return prepared; }, 20));
  EXPECT_EQ(idle->GetLoadProgress(), 1.f);
  // The table has keys for the first and second idle but none for the fourth, so the picked clip
  // fails once before the replacement is taken.
  EXPECT_EQ(Logged("LoadIdleVideo clipName: FourIdleVideo, status: False"), 1);
  ASSERT_NE(Player(S::Idle).clip(), nullptr) << "the idle layer was left without a clip";
  EXPECT_EQ(Player(S::Idle).clip()->name(), "E1_FirstIdleVideo");

  // Three entries leave indexes 0 to 2, so episode 4, at index 3, has none. The progress is sent
  // again to make the service pick anew, and it gets -1.
  idleConfigs.episodeIdleVideoProgressConfigs.resize(3);
  SetProgress(50);
  ASSERT_EQ(idle->EpisodeIdleNumber(), -1);
  prepared = false;
  idle->PrepareIdleVideo([&] { prepared = true; });
  // No frame is stepped in between: with a wrong number the completion runs inside the call.
  EXPECT_TRUE(prepared);
  EXPECT_EQ(Logged("LoadIdleVideo failed, cuz 'partIndex' -1 is wrong!"), 1);
}

}  // namespace
}  // namespace tickle
