#include "games/tutorial/TutorialFlow.h"

#include "content/scenes/SceneLoading.h"
#include "content/scenes/SceneSignature.h"
#include "content/transfers/Transfers.h"
#include "core/logging/Log.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tutorial/GameTutorial.h"
#include "games/tutorial/TutorialCompleter.h"
#include "media/audio/SoundControllers.h"

namespace tickle {
namespace {
const char* Title(GameMode mode) {
  return mode == GameMode::Explore ? "ExploreGameTutorialFlowManager" : "TickleGameTutorialFlowManager";
}
}  // namespace

void GameTutorialFlowManager::Inject(const engine::Resolver& r) {
  r.Required(gameTutorialSequence, videoPlayer, girlSceneLoadingManager, loginSceneLoadingManager,
             tutorialCompleter);
  r.Optional(musicController, tutorialModel);
  sceneModulesLoadedSignal = r.Resolve<CustomSignal>("SceneModulesLoaded");
}

void GameTutorialFlowManager::Initialize() {
  timer = std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>());
  if (!tutorialModel) {
    CustomLogger::LogError(Title(mode), "Initialize failed, cuz 'tutorialModel' is null!");
    if (loginSceneLoadingManager) loginSceneLoadingManager->LoadLoginScene(LocalizedMessage(kMissingModelKey));
    return;
  }
  if (sceneModulesLoadedSignal)
    loaded_ = sceneModulesLoadedSignal->Subscribe(CustomDelegate::Of(this, &GameTutorialFlowManager::OnGameModulesLoaded));
}

void GameTutorialFlowManager::OnGameModulesLoaded(const SignalArgs&) {
  if (videoPlayer) {
    videoPlayer->PlayBackgroundCalmVideo();
    videoPlayer->PlayFaceCalmVideo();
  }
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = owner.Get();
  config.Seconds = 1;
  config.OnTimerEndEvent = Bind(this, &GameTutorialFlowManager::StartTutorial);
  timer->StartTimerWithoutDisplay(config);
}

void GameTutorialFlowManager::StartTutorial() {
  if (gameTutorialSequence)
    gameTutorialSequence->StartTutorialSequence(Bind(this, &GameTutorialFlowManager::CompleteTutorial));
}

void GameTutorialFlowManager::CompleteTutorial() {
  if (completed || !tutorialModel) return;
  completed = true;
  if (tutorialCompleter) {
    if (mode == GameMode::Explore)
      tutorialCompleter->ExploreTutorialComplete();
    else
      tutorialCompleter->TickleTutorialComplete();
  }
  GirlSceneRecoveryConfig recovery;
  recovery.RecoveryScreen = GirlSceneControllerType::Inventory;
  recovery.RecoveryGirlArea = static_cast<GirlAreaName>(tutorialModel->SelectedGirlAreaNumber);
  recovery.RecoveryItem = static_cast<TickleItem>(tutorialModel->SelectedTickleItemIndex);
  SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(recovery);
  if (!girlSceneLoadingManager) return;
  GameVideoPlayer* video = videoPlayer;
  MusicController* music = musicController;
  const bool musicFirst = mode == GameMode::Explore;
  girlSceneLoadingManager->LoadGirlScene(SceneSignature::EpisodeNumber(), [video, music, musicFirst] {
    if (musicFirst && music) music->StopBackgroundMusic();
    if (video) video->StopAllStates();
    if (!musicFirst && music) music->StopBackgroundMusic();
  });
}

}  // namespace tickle
