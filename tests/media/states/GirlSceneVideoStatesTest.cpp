/*
 * Tests layer switching and clip loading for the girl scene's six-layer video stack. The
 * controller keeps the current layer and the pause flag, and the repository finds layers, hides
 * those between two heights and loads the area clips in sequence. Most tests prepare all layers
 * with simulated clips, switch states and step frames while reading alphas and players. The last
 * test leaves the layers empty and lets the repository fill them through the names table, the
 * extractor and a clip bundle.
 */
#include "media/states/GirlSceneVideoStates.h"

#include <gtest/gtest.h>

#include <map>

#include "core/config/JsonFileLoader.h"
#include "delivery/assets/AddressablesManager.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "tests/media/support/MediaFixture.h"

namespace tickle {
namespace {

using testing::LayerParts;
using S = GirlAreasVideoState;

// Six stacked layers: Idle at height 1, the areas at 2 to 5, the overlay None on top at 6.
class GirlSceneVideoStatesTest : public testing::MediaFixture {
 protected:
  // Builds the layers without clips, because the loading test at the end needs empty players.
  // Tests that play something call PrepareAll first.
  void SetUp() override {
    MediaFixture::SetUp();
    const std::pair<S, int> heights[] = {{S::Idle, 1},     {S::ArmpitsArea, 2}, {S::BellyArea, 3},
                                         {S::HipsArea, 4}, {S::FootsArea, 5},   {S::None, 6}};
    GirlAreasVideoLayers layers;
    for (auto [state, height] : heights) {
      LayerParts p = MakeLayerParts(std::string(EnumName(state)) + "VideoPlayer");
      parts[state] = p;
      auto video = MakeVideo(p, "GirlAreasVideoController");
      if (state == S::Idle)
        layers.emplace_back(state, std::make_unique<VideoBasicState>(std::move(video), height));
      else
        layers.emplace_back(state, std::make_unique<VideoExtendedState>(std::move(video), height));
    }
    repository = std::make_unique<GirlSceneVideoStateRepository>(std::move(layers), false);
    controller = std::make_unique<GirlSceneVideoStateController>(repository.get());
  }
  // The controller was built on a raw pointer to the repository, so it is released first.
  void TearDown() override {
    controller.reset();
    repository.reset();
    MediaFixture::TearDown();
  }
  void PrepareAll() {
    for (auto& [state, p] : parts)
      PrepareLayer(Layer(state).video(), SimClip("E1_" + std::string(EnumName(state))));
  }
  // Dereferences the lookup unchecked, which is fine for the six states built in SetUp; the test
  // of a missing layer asks its own small repository instead.
  VideoState& Layer(S state) { return *repository->GetVideoStateByReaction(state); }
  float Alpha(S state) { return parts[state].group->alpha(); }
  // Shortens the controller's call by fixing its last two arguments, so the tests vary only the
  // state, fade time, callback and play count.
  void Switch(S state, float speed, std::function<void()> onEnd = nullptr, std::uint32_t playCount = 0) {
    controller->SetVideoState(state, speed, std::move(onEnd), playCount, 0.94f, false);
  }

  std::map<S, LayerParts> parts;
  std::unique_ptr<GirlSceneVideoStateRepository> repository;
  std::unique_ptr<GirlSceneVideoStateController> controller;
};

TEST_F(GirlSceneVideoStatesTest, TheFirstSwitchFadesTheTargetInAndHidesNothing) {
  PrepareAll();
  // HipsArea lies above Idle (4 over 1) and would be hidden by a switch down to Idle. It serves as
  // a witness that a first switch, with no current layer to leave, hides nothing.
  parts[S::HipsArea].group->SetAlpha(1);
  Switch(S::Idle, 0.5f);
  EXPECT_EQ(controller->GetCurrentVideoState(), &Layer(S::Idle));
  Step(6);
  EXPECT_GT(Alpha(S::Idle), 0.2f);
  EXPECT_LT(Alpha(S::Idle), 0.8f);
  Step(10);
  EXPECT_FLOAT_EQ(Alpha(S::Idle), 1.f);
  EXPECT_FLOAT_EQ(Alpha(S::HipsArea), 1.f) << "nothing is hidden";
  EXPECT_TRUE(parts[S::Idle].player->isPlaying());
}

// Idle is at height 1 and BellyArea at 3. The two fades run one after the other: BellyArea takes
// the 1.0 second passed in, and only then does Idle fade out over its own half second, whatever
// time was passed.
TEST_F(GirlSceneVideoStatesTest, GoingUpFadesTheHigherLayerInThenThePreviousOneOutOverHalfASecond) {
  PrepareAll();
  Switch(S::Idle, 0);
  Step(2);
  Switch(S::BellyArea, 1.0f);
  EXPECT_TRUE(parts[S::Idle].player->isPaused()) << "the previous layer stops where it is";
  EXPECT_TRUE(parts[S::BellyArea].player->isPlaying());
  Step(20);
  EXPECT_LT(Alpha(S::BellyArea), 1.f);
  EXPECT_FLOAT_EQ(Alpha(S::Idle), 1.f) << "still visible under the layer fading in";
  // Stops on the first frame where Idle has begun to fade, so that frame is missing from the count
  // below; the tolerance of two frames covers it.
  ASSERT_TRUE(StepUntil([&] { return Alpha(S::Idle) < 1.f; }, 20));
  EXPECT_FLOAT_EQ(Alpha(S::BellyArea), 1.f);
  int fadeOut = 0;
  while (Alpha(S::Idle) > 0.f && fadeOut < 40) {
    Step();
    ++fadeOut;
  }
  EXPECT_NEAR(fadeOut * kFrame, 0.5, 2 * kFrame);
}

// The move is from height 5 to height 2, so heights 3, 4 and 5 fade out, the current layer
// included, while Idle at 1 is left alone. The alphas are set by hand because a single switch
// would not make all of those layers visible.
TEST_F(GirlSceneVideoStatesTest, GoingDownFromTheTopHidesEveryLayerBetweenAndShowsTheTargetAtOnce) {
  PrepareAll();
  for (S s : {S::Idle, S::BellyArea, S::HipsArea, S::FootsArea}) parts[s].group->SetAlpha(1);
  Switch(S::FootsArea, 0);
  Switch(S::ArmpitsArea, 0.5f);
  EXPECT_FLOAT_EQ(Alpha(S::ArmpitsArea), 1.f) << "shown at once";
  EXPECT_EQ(controller->GetCurrentVideoState(), &Layer(S::ArmpitsArea));
  Step(6);
  for (S s : {S::BellyArea, S::HipsArea, S::FootsArea}) EXPECT_GT(Alpha(s), 0.f) << EnumName(s) << " fades";
  Step(10);
  for (S s : {S::BellyArea, S::HipsArea, S::FootsArea}) EXPECT_FLOAT_EQ(Alpha(s), 0.f) << EnumName(s);
  EXPECT_FLOAT_EQ(Alpha(S::Idle), 1.f) << "the layer below the target stays";
  EXPECT_TRUE(parts[S::FootsArea].player->isPaused());
}

TEST_F(GirlSceneVideoStatesTest, TheCurrentStateAgainRestartsItWithTheNewSettingsFromWhereItPaused) {
  PrepareAll();
  int ended = 0;
  Switch(S::Idle, 0);
  Step(20);
  // Taken just before the repeated switch, with no frame stepped before the comparison, so it
  // shows that playback goes on from here and not from frame 0.
  const auto frame = parts[S::Idle].player->frame();
  Switch(
      S::Idle, 0.5f, [&] { ++ended; }, 1);
  EXPECT_FLOAT_EQ(Alpha(S::Idle), 1.f);
  EXPECT_EQ(parts[S::Idle].player->frame(), frame);
  // The first switch passed no callback, so reaching 1 proves that the new callback and the play
  // count of 1 took effect.
  ASSERT_TRUE(StepUntil([&] { return ended == 1; }, 200));
  EXPECT_TRUE(parts[S::Idle].player->isPaused());
}

TEST_F(GirlSceneVideoStatesTest, PauseAndResumeLoopsTheCurrentLayerEndlesslyWithoutTheLastCallback) {
  PrepareAll();
  controller->Pause(true);  // no current layer: only the flag
  EXPECT_TRUE(controller->IsPaused());
  int ended = 0;
  // The pause flag is still set here, yet the switch is accepted and None becomes the layer that a
  // later resume acts on. The face controller of the game scene, by contrast, ignores a switch
  // while paused.
  Switch(
      S::None, 0, [&] { ++ended; }, 1);
  Step(10);
  controller->Pause(true);
  const auto frame = parts[S::None].player->frame();
  Step(10);
  EXPECT_EQ(parts[S::None].player->frame(), frame);
  controller->Pause(false);
  // Long enough for at least two loops. Had the play count of 1 survived the resume, the callback
  // would have run and the looper stopped.
  Step(300);
  EXPECT_EQ(ended, 0) << "the resumed loop has the default settings";
  EXPECT_TRUE(Layer(S::None).video().looper().IsRunning());
  EXPECT_GE(Layer(S::None).video().looper().PlayedLoopCount(), 2);
}

// The arguments are the target height, the current height and the fade time. Hiding makes sense
// only downwards, so 4 from 2 is refused with a log entry, while 3 from 3 is silently nothing to
// do. The zero fade time lets a wrong hide show within the three frames stepped.
TEST_F(GirlSceneVideoStatesTest, HidingBetweenAHigherTargetAndALowerCurrentIsRefused) {
  for (S s : {S::ArmpitsArea, S::BellyArea, S::HipsArea}) parts[s].group->SetAlpha(1);
  repository->HideAllIntermediateStates(4, 2, 0);
  Step(3);
  EXPECT_EQ(Logged("HideAllIntermediateStates 'nextStateIndex' 4 is more than 'currentStateIndex' 2!"), 1);
  for (S s : {S::ArmpitsArea, S::BellyArea, S::HipsArea}) EXPECT_FLOAT_EQ(Alpha(s), 1.f);
  repository->HideAllIntermediateStates(3, 3, 0);
  Step(3);
  EXPECT_FLOAT_EQ(Alpha(S::BellyArea), 1.f) << "equal heights hide nothing";
}

// BellyArea has no layer in this one-layer repository. The 3 in the message is the number of that
// state, and Idle must remain current.
TEST_F(GirlSceneVideoStatesTest, AStateWithoutALayerIsLoggedAndChangesNothing) {
  GirlAreasVideoLayers one;
  LayerParts p = MakeLayerParts("OnlyIdle");
  one.emplace_back(S::Idle, std::make_unique<VideoBasicState>(MakeVideo(p), 1));
  GirlSceneVideoStateRepository small(std::move(one), false);
  GirlSceneVideoStateController c(&small);
  c.SetVideoState(S::Idle, 0, nullptr, 0, 0.94f, false);
  c.SetVideoState(S::BellyArea, 0, nullptr, 0, 0.94f, false);
  EXPECT_EQ(c.GetCurrentVideoState(), small.GetVideoStateByReaction(S::Idle));
  EXPECT_EQ(Logged("There is no video for 3 state"), 1);
}

TEST_F(GirlSceneVideoStatesTest, TheRepositoryPreparesTheAreaLayersOneAfterAnotherFromTheEpisodesTables) {
  WriteDictionaryTable("Episode1VideoClipNames",
                       {{"ArmpitsArea_Background_Calm", "E1_ArmpitsArea_Background_Calm"},
                        {"BellyArea_Background_Calm", "E1_BellyArea_Background_Calm"},
                        {"HipsArea_Background_Calm", "E1_HipsArea_Background_Calm"}});
  engine::SimulatedClipScript script;
  // The delay keeps a layer for some frames in the state of having a clip but not being ready,
  // which the loop below counts.
  script.prepareDelayFrames = 3;
  AddClipBundle(
      "e1", {"E1_ArmpitsArea_Background_Calm", "E1_BellyArea_Background_Calm", "E1_HipsArea_Background_Calm"},
      script);
  JsonFileLoader files;
  AssetDataLoader loader(&files);
  // The names need their loader before Initialize, and the table written above must exist by then.
  VideoClipNames names(VideoClipNamesContainer{std::make_shared<DictionaryConfig>("Episode1VideoClipNames")});
  names.SetAssetDataLoader(&loader);
  names.Initialize();
  AddressablesManager manager;
  VideoClipsExtractor extractor;
  extractor.Setup(&names, &manager, &manager);
  repository->Setup(&extractor);

  repository->PrepareGirlAreasVideoClips();
  EXPECT_FLOAT_EQ(repository->GetLoadProgress(), 0.f);
  std::vector<float> progress;
  // The highest number of layers seen warming up in one frame. Parallel loading would push it
  // above 1.
  int mostWarmingUp = 0;
  for (int i = 0; i < 200 && repository->GetLoadProgress() < 1.f; ++i) {
    Step();
    int warming = 0;
    for (auto& [state, p] : parts) warming += p.player->clip() && !Layer(state).isReady() ? 1 : 0;
    mostWarmingUp = std::max(mostWarmingUp, warming);
    // Records progress only when it changes. Each of the four areas adds a quarter, and Idle and
    // None do not count. After 0.5 the value jumps to 1 because hips and feet finish together, so
    // 0.75 never appears.
    if (progress.empty() || progress.back() != repository->GetLoadProgress())
      progress.push_back(repository->GetLoadProgress());
  }
  // The feet have no clip: their step completes in the same frame as the hips.
  EXPECT_EQ(progress, (std::vector<float>{0.f, 0.25f, 0.5f, 1.f}));
  EXPECT_EQ(mostWarmingUp, 1) << "one layer at a time";
  EXPECT_EQ(parts[S::BellyArea].player->clip()->name(), "E1_BellyArea_Background_Calm");
  EXPECT_FALSE(parts[S::FootsArea].player->clip()) << "the table names no clip for the feet";
  EXPECT_FALSE(parts[S::Idle].player->clip()) << "the girl scene fills Idle and None itself";
  EXPECT_FALSE(parts[S::None].player->clip());
  // A missing table entry is logged once and must not stop the sequence, or progress would never
  // reach 1.
  EXPECT_EQ(Logged("GetVideoClipName failed, cuz 'sceneVideoClipNames' does not contains key "
                   "FootsArea_Background_Calm"),
            1);
  EXPECT_EQ(Logged("PrepareGirlAreaVideoState VideoClip E1_HipsArea_Background_Calm was SUCCESS, with "
                   "'stateName' HipsArea"),
            1);
}

}  // namespace
}  // namespace tickle
