/*
 * Tests the controllers that switch stacked video layers of a game scene, first directly and then
 * as the installers bind them. GameVideoStatesTest builds one background and one face stack by
 * hand, gives every layer a clip, and steps frames to watch alphas, players and callbacks. A
 * switch goes through a controller, which looks its layer up in a repository; the layer's height
 * decides whether the change is a move up or down. GameVideoInstallersTest loads a whole scene for
 * an episode, area and mode instead, so its tables, bundle and signature must be in place before
 * the load.
 */
#include "media/states/GameVideoStates.h"

#include <gtest/gtest.h>

#include <map>

#include "core/records/SceneSignature.h"
#include "media/clips/VideoClipNames.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/media/support/MediaSceneRig.h"

namespace tickle {
namespace {

using testing::LayerParts;
using G = GameVideoState;
using F = FaceVideoState;

// Background layers stacked Calm (0), Reaction (1), WinGame (2); face layers Calm (0), Reaction (1).
class GameVideoStatesTest : public testing::MediaFixture {
 protected:
  // Each repository takes over its layers by move, while the controllers get only raw pointers to
  // the repositories. The tests reach the players and canvas groups through gameParts and
  // faceParts, which stay valid for that after the move.
  void SetUp() override {
    MediaFixture::SetUp();
    VideoLayers<GameVideoState> game;
    int height = 0;
    for (G s : {G::Calm, G::Reaction, G::WinGame}) {
      gameParts[s] = MakeLayerParts("Game" + std::string(EnumName(s)));
      auto video = MakeVideo(gameParts[s], "GameVideoController");
      PrepareLayer(*video, SimClip("E1_BellyArea_Background_" + std::string(EnumName(s))));
      game.emplace_back(s, std::make_unique<VideoExtendedState>(std::move(video), height++));
    }
    VideoLayers<FaceVideoState> face;
    // The face stack numbers its layers from 0 again, so heights are compared only within one
    // stack.
    height = 0;
    for (F s : {F::Calm, F::Reaction}) {
      faceParts[s] = MakeLayerParts("Face" + std::string(EnumName(s)));
      auto video = MakeVideo(faceParts[s], "FaceVideoController");
      PrepareLayer(*video, SimClip("E1_BellyArea_Face_" + std::string(EnumName(s))));
      face.emplace_back(s, std::make_unique<VideoExtendedState>(std::move(video), height++));
    }
    gameRepository = std::make_unique<GameVideoStateRepository>(std::move(game));
    faceRepository = std::make_unique<FaceVideoStateRepository>(std::move(face));
    gameController = std::make_unique<GameVideoStateController>(gameRepository.get());
    faceController = std::make_unique<FaceVideoStateController>(faceRepository.get());
  }
  // The controllers go first because they were built on raw pointers to the repositories.
  void TearDown() override {
    gameController.reset();
    faceController.reset();
    gameRepository.reset();
    faceRepository.reset();
    MediaFixture::TearDown();
  }
  // The enum type of the argument picks the stack. Pass only states built in SetUp, since
  // operator[] would add an empty entry for any other.
  float Alpha(G s) { return gameParts[s].group->alpha(); }
  float Alpha(F s) { return faceParts[s].group->alpha(); }

  std::map<G, LayerParts> gameParts;
  std::map<F, LayerParts> faceParts;
  std::unique_ptr<GameVideoStateRepository> gameRepository;
  std::unique_ptr<FaceVideoStateRepository> faceRepository;
  std::unique_ptr<GameVideoStateController> gameController;
  std::unique_ptr<FaceVideoStateController> faceController;
};

// Calm has height 0 and Reaction height 1. On the way up the old layer must stay visible until the
// new one covers it; on the way down the target is shown at full alpha underneath and the old
// layer fades away above it.
TEST_F(GameVideoStatesTest, GoingUpFadesTheNewLayerInThenHidesTheOldAtOnceAndGoingDownFadesTheOldOut) {
  gameController->SetVideoState(G::Calm, 0.5f, 0, nullptr, false);
  EXPECT_FLOAT_EQ(Alpha(G::Calm), 1.f) << "the first layer shows at once";
  gameController->SetVideoState(G::Reaction, 0.5f, 0, nullptr, false);
  EXPECT_TRUE(gameParts[G::Calm].player->isPaused());
  int frames = 0;
  // The limit of 40 frames turns a fade that never ends into a failed check below instead of a
  // hang.
  while (Alpha(G::Calm) > 0.f && frames < 40) {
    Step();
    ++frames;
    if (Alpha(G::Calm) > 0.f) {
      EXPECT_LT(Alpha(G::Reaction), 1.f + 1e-6f);
    }
  }
  EXPECT_NEAR(frames * kFrame, 0.5, 3 * kFrame) << "hidden once the fade-in is through";
  EXPECT_FLOAT_EQ(Alpha(G::Reaction), 1.f);

  // Starts Calm from a known 0, so the 1 expected after the next switch can only come from that
  // switch.
  gameParts[G::Calm].group->SetAlpha(0);
  gameController->SetVideoState(G::Calm, 0.5f, 0, nullptr, false);
  EXPECT_FLOAT_EQ(Alpha(G::Calm), 1.f) << "the lower target shows at once";
  // Six frames land inside the half-second fade, and the eight after them carry it past its end.
  Step(6);
  EXPECT_GT(Alpha(G::Reaction), 0.f);
  EXPECT_LT(Alpha(G::Reaction), 1.f);
  Step(8);
  EXPECT_FLOAT_EQ(Alpha(G::Reaction), 0.f);
  EXPECT_EQ(gameController->GetCurrentState(), G::Calm);
}

TEST_F(GameVideoStatesTest, TheSameBackgroundStateTwiceStartsItOnceAndKeepsTheFirstCallback) {
  int first = 0, second = 0;
  gameController->SetVideoState(
      G::Reaction, 0.5f, 0, [&] { ++first; }, true);
  Step(3);
  // No frame is stepped between this reading and the comparison, so a restart by the second call
  // would show up as a different frame number.
  const auto frame = gameParts[G::Reaction].player->frame();
  gameController->SetVideoState(
      G::Reaction, 0.5f, 0, [&] { ++second; }, false);
  EXPECT_EQ(gameParts[G::Reaction].player->frame(), frame) << "not restarted";
  // Raises the end-of-loop event by hand instead of playing the clip out, which shows whose
  // callback is stored: the second call must not have replaced the first.
  gameController->InvokeEndLoopReachedEvent();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

// Uses a repository of its own with Calm as its single layer, because the fixture's stack has a
// layer for all three states used here. The 2 in the logged message is the number of the WinGame
// state.
TEST_F(GameVideoStatesTest, ASwitchToAStateWithoutALayerKeepsTheCurrentStateAndLayer) {
  VideoLayers<GameVideoState> calmOnly;
  LayerParts p = MakeLayerParts("OnlyCalm");
  auto video = MakeVideo(p);
  PrepareLayer(*video, SimClip("E1_HipsArea_Background_Calm"));
  calmOnly.emplace_back(G::Calm, std::make_unique<VideoBasicState>(std::move(video), 0));
  GameVideoStateRepository repository(std::move(calmOnly));
  GameVideoStateController controller(&repository);

  controller.SetVideoState(G::Calm, 0.5f, 0, nullptr, false);
  controller.SetVideoState(G::WinGame, 0.5f, 1, nullptr, false);
  EXPECT_EQ(Logged("There is no video for 2 state"), 1);
  EXPECT_EQ(controller.GetCurrentState(), G::Calm) << "recorded only after the switch succeeded";
  EXPECT_EQ(controller.GetCurrentVideoState(), repository.GetVideoStateByReaction(G::Calm));

  // The state and the layer agree, so asking for Calm again is the no-op it should be.
  controller.SetVideoState(G::Calm, 0.5f, 0, nullptr, false);
  // Twenty frames outlast a half-second fade, so a hide left over from the failed switch would
  // have dimmed Calm by now.
  Step(20);
  EXPECT_FLOAT_EQ(p.group->alpha(), 1.f);
  EXPECT_TRUE(p.player->isPlaying());
}

// SetUp already gave WinGame a clip, and PrepareVideo swaps in another one. The switch waits for
// the prepared callback. With a loop count of 2 the callback runs at the end of each loop, so
// ended goes to 1 and then 2, and the looper must have stopped by then.
TEST_F(GameVideoStatesTest, TheWinClipIsLoadedLaterAndEndsWithTheCallersLoopCount) {
  int ended = 0;
  bool prepared = false;
  gameController->PrepareVideo(G::WinGame, SimClip("E1_Tickle_Easy_2_3", 30), [&] { prepared = true; });
  ASSERT_TRUE(StepUntil([&] { return prepared; }));
  gameController->SetVideoState(G::Calm, 0.5f, 0, nullptr, false);
  gameController->SetVideoState(
      G::WinGame, 0.5f, 2, [&] { ++ended; }, false);
  ASSERT_TRUE(StepUntil([&] { return ended == 2; }, 200));
  EXPECT_EQ(gameParts[G::WinGame].player->clip()->name(), "E1_Tickle_Easy_2_3");
  EXPECT_FALSE(gameRepository->GetVideoStateByReaction(G::WinGame)->video().looper().IsRunning());
}

// Pausing alone does not report the end of the clip; the explicit event does. The clip is asked
// for one loop, but the callback arrives after only five frames, and raising it must not set the
// player going again.
TEST_F(GameVideoStatesTest, TheSkipButtonPausesTheBackgroundAndEndsTheClipEarly) {
  int ended = 0;
  gameController->SetVideoState(
      G::Reaction, 0.5f, 1, [&] { ++ended; }, false);
  Step(5);
  gameController->Pause(true);
  gameController->InvokeEndLoopReachedEvent();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(gameParts[G::Reaction].player->isPaused());
}

// A refused switch must leave no trace: neither the current state nor a request that starts on
// resuming. The twenty frames after the resume give such a late fade time to show. The same
// request is then accepted, which proves that the pause alone caused the refusal.
TEST_F(GameVideoStatesTest, AFaceSwitchWhilePausedIsIgnoredAndNotRemembered) {
  faceController->SetVideoState(F::Calm, 0.5f, nullptr, 0, 0.95f);
  faceController->Pause(true);
  faceController->SetVideoState(F::Reaction, 0.5f, nullptr, 0, 0.95f);
  EXPECT_EQ(faceController->GetCurrentState(), F::Calm);
  faceController->Pause(false);
  Step(20);
  EXPECT_EQ(faceController->GetCurrentState(), F::Calm);
  EXPECT_FLOAT_EQ(Alpha(F::Reaction), 0.f);
  EXPECT_TRUE(faceParts[F::Calm].player->isPlaying());
  faceController->SetVideoState(F::Reaction, 0.5f, nullptr, 0, 0.95f);
  EXPECT_EQ(faceController->GetCurrentState(), F::Reaction);
}

// Face progress is all or nothing. With one of two layers ready it reads 0, not 0.5, and it
// returns to 1 once the new clip is prepared. A repository without layers reports 0 and logs it,
// so it never passes for loaded.
TEST_F(GameVideoStatesTest, TheFaceRepositoryCountsReadyOnlyOnceEveryLayerIsPrepared) {
  EXPECT_FLOAT_EQ(faceRepository->GetLoadProgress(), 1.f);
  faceRepository->GetVideoStateByReaction(F::Reaction)
      ->ChangeVideoClip(SimClip("E1_BellyArea_Face_Reaction2"), nullptr);
  EXPECT_FLOAT_EQ(faceRepository->GetLoadProgress(), 0.f) << "one of two layers preparing";
  ASSERT_TRUE(StepUntil([&] { return faceRepository->GetLoadProgress() == 1.f; }, 20));

  VideoLayers<FaceVideoState> none;
  FaceVideoStateRepository empty(std::move(none));
  EXPECT_FLOAT_EQ(empty.GetLoadProgress(), 0.f);
  EXPECT_EQ(Logged("GetLoadProgress no videos loaded, please pass videos"), 1);
}

// ---- the installers, in a scene built as a game scene's builder would

struct GameSceneCase {
  // Becomes the last part of the test's name through the generator at the suite's instantiation,
  // so it must be unique and hold only letters, digits or underscores.
  const char* name;
  int episode;
  int area;
  GameMode mode;
  // Whether a face controller is expected in the container at all, which is separate from whether
  // its clips can be found.
  bool hasFace;
  // The clip the Calm background must end up with, which shows that area and mode chose the right
  // entry of the names table.
  const char* calmClip;
  bool faceClipsInBundle = true;  // false: the names table names face clips no bundle holds
};

// Runs the real installers inside a loaded scene, once per GameSceneCase. Build creates the
// objects during LoadScene, and the test then resolves what was bound from the active scene's
// container.
class GameVideoInstallersTest : public testing::MediaFixture,
                                public ::testing::WithParamInterface<GameSceneCase> {
 protected:
  // The signature is shared by all tests, so it is reset to keep one case's episode, area and mode
  // from reaching the next.
  void TearDown() override {
    SceneSignature::Reset();
    MediaFixture::TearDown();
  }
  // Called by LoadScene through the lambda the test registers. The first field of each layer
  // config stays null, so the clips found on the players later have to come through the names
  // table and the bundle.
  void Build(engine::Scene& scene) {
    auto& installers = scene.CreateObject("Installers");
    installers.AddComponent<testing::BasicsInstaller>();
    installers.AddComponent<AddressablesManagerInstaller>();
    auto& names = installers.AddComponent<VideosClipNamesInstaller>();
    names.startupVideoClipNames = {std::make_shared<DictionaryConfig>("Episode1VideoClipNames")};
    installers.AddComponent<VideoClipsExtractorInstaller>();

    auto& root = engine::CreateUIObject(scene.CreateObject("GameCanvas"), "Videos");
    auto& sound = installers.AddComponent<VideoSoundInstaller>();
    sound.videoAudioSources = &root.gameObject().AddComponent<VideoAudioSources>();
    auto& game = scene.CreateObject("GameVideo").AddComponent<GameVideoPlayerInstaller>();
    // The order of creation counts: the layers share one parent and their child index becomes
    // their height, so Reaction, made second, gets 1.
    for (G s : {G::Calm, G::Reaction, G::WinGame}) {
      LayerParts p = MakeLayerParts("Game" + std::string(EnumName(s)), &root.gameObject(), 0);
      game.videoStateConfigs.push_back({nullptr, p.player, p.image, s});
      background[s] = p;
    }
    auto& face = scene.CreateObject("FaceVideo").AddComponent<FaceVideoPlayerInstaller>();
    for (F s : {F::Calm, F::Reaction}) {
      LayerParts p = MakeLayerParts("Face" + std::string(EnumName(s)), &root.gameObject(), 0);
      face.videoStateConfigs.push_back({nullptr, p.player, p.image, s});
      faces[s] = p;
    }
  }
  // Gives null when the type is not bound, which the test relies on to check that a scene has no
  // face controller.
  template <class T>
  T* Resolve() {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>();
  }

  // Both maps are filled by Build, so they are empty until the scene has been loaded.
  std::map<G, LayerParts> background;
  std::map<F, LayerParts> faces;
};

TEST_P(GameVideoInstallersTest, TheBackgroundAndFaceStacksAreBuiltAndFilledForTheGamesArea) {
  const GameSceneCase c = GetParam();
  // The table holds entries for more areas and modes than one case needs, so a wrong lookup finds
  // a wrong clip instead of nothing. For the belly area, Tickle must pick
  // BellyArea_Background_Calm and Freeplay must pick Freeplay_BellyArea_Calm.
  WriteDictionaryTable("Episode1VideoClipNames",
                       {{"BellyArea_Background_Calm", "E1_BellyArea_Background_Calm"},
                        {"BellyArea_Background_Reaction", "E1_BellyArea_Background_Reaction"},
                        {"Freeplay_BellyArea_Calm", "E1_Freeplay_BellyArea_Calm"},
                        {"Freeplay_BellyArea_Reaction", "E1_Freeplay_BellyArea_Reaction"},
                        {"ArmpitsArea_Background_Calm", "E1_ArmpitsArea_Background_Calm"},
                        {"ArmpitsArea_Background_Reaction", "E1_ArmpitsArea_Background_Reaction"},
                        {"BellyArea_Face_Calm", "E1_BellyArea_Face_Calm"},
                        {"BellyArea_Face_Reaction1", "E1_BellyArea_Face_Reaction1"},
                        {"BellyArea_Face_Reaction2", "E1_BellyArea_Face_Reaction2"}});
  std::vector<std::string> clips = {"E1_BellyArea_Background_Calm",   "E1_BellyArea_Background_Reaction",
                                    "E1_Freeplay_BellyArea_Calm",     "E1_Freeplay_BellyArea_Reaction",
                                    "E1_ArmpitsArea_Background_Calm", "E1_ArmpitsArea_Background_Reaction"};
  // The names table above lists the face clips either way; leaving them out here makes the lookup
  // by name succeed and the load fail.
  if (c.faceClipsInBundle)
    clips.insert(clips.end(),
                 {"E1_BellyArea_Face_Calm", "E1_BellyArea_Face_Reaction1", "E1_BellyArea_Face_Reaction2"});
  AddClipBundle("e1z2", clips);
  // Has to precede LoadScene, because the bindings that depend on these values are resolved right
  // after it without a frame in between.
  SceneSignature::SetEpisode(c.episode);
  SceneSignature::SetArea(c.area);
  SceneSignature::SetGameMode(c.mode);
  engine::Scenes().RegisterScene("TickleGameScene", [this](engine::Scene& s) { Build(s); });
  engine::Scenes().LoadScene("TickleGameScene");

  auto* controller = Resolve<GameVideoStateController>();
  auto* repository = Resolve<GameVideoStateRepository>();
  ASSERT_TRUE(controller && repository);
  EXPECT_EQ(Resolve<FaceVideoStateController>() != nullptr, c.hasFace);
  EXPECT_TRUE(Resolve<VideoPreparer>()) << "bound once for both stacks";

  // Progress reaches 1 while WinGame still has no clip, so that layer must not hold loading back.
  ASSERT_TRUE(StepUntil([&] { return controller->GetLoadProgress() == 1.f; }, 100));
  EXPECT_EQ(background[G::Calm].player->clip()->name(), c.calmClip);
  EXPECT_TRUE(background[G::Reaction].player->clip());
  EXPECT_FALSE(background[G::WinGame].player->clip()) << "the win clip comes later";
  EXPECT_EQ(repository->GetVideoStateByReaction(G::Reaction)->SiblingIndex, 1)
      << "the raw image's child index";
  EXPECT_EQ(repository->GetVideoStateByReaction(G::Calm)->video().looper().Name(), "GameVideoController");

  if (c.hasFace && !c.faceClipsInBundle) {
    // Without its clips the face stack is done all the same: the loading screen goes.
    auto* face = Resolve<FaceVideoStateController>();
    ASSERT_TRUE(StepUntil([&] { return face->GetLoadProgress() == 1.f; }, 100));
    EXPECT_FALSE(faces[F::Calm].player->clip());
  } else if (c.hasFace) {
    auto* face = Resolve<FaceVideoStateController>();
    ASSERT_TRUE(StepUntil([&] { return face->GetLoadProgress() == 1.f; }, 100));
    EXPECT_EQ(faces[F::Calm].player->clip()->name(), "E1_BellyArea_Face_Calm");
    // Two table entries fit the face reaction and either may be chosen, so the test accepts both.
    const std::string reaction = faces[F::Reaction].player->clip()->name();
    EXPECT_TRUE(reaction == "E1_BellyArea_Face_Reaction1" || reaction == "E1_BellyArea_Face_Reaction2")
        << reaction;
  } else {
    // The extra frames give an unwanted face clip time to arrive before its absence is checked.
    Step(10);
    EXPECT_FALSE(faces[F::Calm].player->clip()) << "no face clips are loaded";
  }
}

// The two belly Freeplay cases differ only in the episode: episode 1 has no face stack and episode
// 2 has one. Both use the Episode1 names table, the only one Build hands over, so the expected
// Calm clip is the same.
INSTANTIATE_TEST_SUITE_P(
    Scenes, GameVideoInstallersTest,
    ::testing::Values(
        GameSceneCase{"TickleBelly", 1, 2, GameMode::Tickle, true, "E1_BellyArea_Background_Calm"},
        GameSceneCase{"TickleBellyWithoutItsFaceClips", 1, 2, GameMode::Tickle, true,
                      "E1_BellyArea_Background_Calm", false},
        GameSceneCase{"FreeplayBellyEpisode1", 1, 2, GameMode::Freeplay, false, "E1_Freeplay_BellyArea_Calm"},
        GameSceneCase{"FreeplayBellyEpisode2", 2, 2, GameMode::Freeplay, true, "E1_Freeplay_BellyArea_Calm"},
        GameSceneCase{"ExploreArmpits", 1, 1, GameMode::Explore, false, "E1_ArmpitsArea_Background_Calm"}),
    [](const auto& info) { return std::string(info.param.name); });

// A config without a CanvasGroup passes CheckDependencies, since the list is not empty, and is
// caught only while the layers are converted. InstallBindings must then leave the container
// without a controller rather than bind an incomplete stack.
TEST_F(GameVideoStatesTest, AnInstallerWithoutACanvasGroupOnARawImageBindsNothing) {
  GameVideoPlayerInstaller& installer = canvas->AddComponent<GameVideoPlayerInstaller>();
  auto& bare = engine::CreateUIObject(*canvas, "NoGroup");
  auto& image = bare.gameObject().AddComponent<engine::RawImage>();
  auto& player = bare.gameObject().AddComponent<engine::VideoPlayer>();
  installer.videoStateConfigs.push_back({nullptr, &player, &image, G::Calm});
  engine::Container c;
  ASSERT_TRUE(installer.CheckDependencies());
  installer.InstallBindings(c);
  EXPECT_FALSE(c.HasBinding<GameVideoStateController>());
  EXPECT_EQ(
      Logged(
          "ConvertGameVideoStateConfigsToVideoStatesDictionary 'config.VideoRawImage' CanvasGroup is null!"),
      1);

  // A second installer is needed because the first already holds a config; this one fails earlier,
  // in CheckDependencies.
  GameVideoPlayerInstaller& empty = canvas->AddComponent<GameVideoPlayerInstaller>();
  EXPECT_FALSE(empty.CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies 'gameVideoStateConfigs' is empty!"), 1);
}

}  // namespace
}  // namespace tickle
