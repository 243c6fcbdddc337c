/*
 * Drives a tutorial scene from loaded to left, and binds the objects both tutorials share. Control
 * passes through callbacks: the modules-loaded signal starts the videos and a timer, the timer
 * starts the sequence, and the sequence's end calls back to record the result, leave the recovery
 * data and load the girl scene. The tutorial model is needed at both ends, since it holds the
 * selection to return to. Gestures take a separate path, from the touch router through the
 * recogniser to the tutorial handler.
 */
#include "games/tutorial/TutorialFlow.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "games/common/ArrowSwinger.h"
#include "games/common/GameSceneLoadingManagmentService.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tutorial/GameTutorial.h"
#include "games/tutorial/TutorialCompleter.h"
#include "games/tutorial/TutorialScreens.h"
#include "media/audio/SoundControllers.h"
#include "scene_switch/SceneLoading.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"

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
  // Without the model nothing is subscribed, so the script never starts here; the login scene is
  // the way out, and the message key tells it why.
  if (!tutorialModel) {
    CustomLogger::LogError(Title(mode), "Initialize failed, cuz 'tutorialModel' is null!");
    if (loginSceneLoadingManager)
      loginSceneLoadingManager->LoadLoginScene(LocalizedMessage(kMissingModelKey));
    return;
  }
  // The subscription is kept in a member so that it belongs to this manager.
  if (sceneModulesLoadedSignal)
    loaded_ = sceneModulesLoadedSignal->Subscribe(
        CustomDelegate::Of(this, &GameTutorialFlowManager::OnGameModulesLoaded));
}

void GameTutorialFlowManager::OnGameModulesLoaded(const SignalArgs&) {
  if (videoPlayer) {
    videoPlayer->PlayBackgroundCalmVideo();
    videoPlayer->PlayFaceCalmVideo();
  }
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  // The script starts one second after the videos were asked to play, not in the same call.
  config.Seconds = 1;
  config.OnTimerEndEvent = Bind(this, &GameTutorialFlowManager::StartTutorial);
  timer->StartTimerWithoutDisplay(config);
}

void GameTutorialFlowManager::StartTutorial() {
  if (gameTutorialSequence)
    gameTutorialSequence->StartTutorialSequence(Bind(this, &GameTutorialFlowManager::CompleteTutorial));
}

void GameTutorialFlowManager::CompleteTutorial() {
  // The flag is set before any work below, so a repeated end of the sequence can neither log the
  // completion twice nor load the scene twice.
  if (completed || !tutorialModel) return;
  completed = true;
  if (tutorialCompleter) {
    if (mode == GameMode::Explore)
      tutorialCompleter->ExploreTutorialComplete();
    else
      tutorialCompleter->TickleTutorialComplete();
  }
  // The selection is written before the load is requested, because the next scene has no other
  // source for it in this method. With area 3 and item 5 in the model, the transfer names area 3
  // and item 5 on the Inventory screen.
  GirlSceneRecoveryConfig recovery;
  recovery.RecoveryScreen = GirlSceneControllerType::Inventory;
  recovery.RecoveryGirlArea = static_cast<GirlAreaName>(tutorialModel->SelectedGirlAreaNumber);
  recovery.RecoveryItem = static_cast<TickleItem>(tutorialModel->SelectedTickleItemIndex);
  SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(recovery);
  if (!girlSceneLoadingManager) return;
  // Plain copies of the pointers go into the callback, so it does not reach through this manager
  // when it runs.
  GameVideoPlayer* video = videoPlayer;
  MusicController* music = musicController;
  const bool musicFirst = mode == GameMode::Explore;
  girlSceneLoadingManager->LoadGirlScene(SceneSignature::EpisodeNumber(), [video, music, musicFirst] {
    // The order of the two stops depends on the mode: Explore silences the music before the video
    // states, Tickle after them.
    if (musicFirst && music) music->StopBackgroundMusic();
    if (video) video->StopAllStates();
    if (!musicFirst && music) music->StopBackgroundMusic();
  });
}

void BindTutorialFlow(engine::Container& c, GameMode mode) {
  c.Bind<GameTutorialFlowManager>()
      .FromMethod([mode](const engine::Resolver&) { return std::make_unique<GameTutorialFlowManager>(mode); })
      .AsSingle()
      .NonLazy();
  // A completer bound earlier by the scene wins over this default.
  c.Bind<ITutorialCompleterManager>().To<TutorialCompletionRecorder>().AsSingle().IfNotBound();
  BindGameSceneLoadingManagmentService(c, false);
}

void BindTutorialCommon(engine::Container& c, const TutorialCommonObjects& s) {
  // Gestures: the recogniser hears every touch that no touch area takes.
  c.Bind<GameTutorialHandler>().AsSingle().NonLazy();
  auto recogniser = std::make_unique<TickleActionRecognition>();
  // The router gets the raw pointer before ownership moves to the container below; moving the
  // unique_ptr leaves the object at the same address, so the pointer stays valid.
  if (auto* router = c.TryResolve<InputTouchesHandler>())
    router->AddTouchAreaHandler(recogniser.get(), false);
  // The handler is looked up at each gesture rather than captured. The container is captured by
  // reference and so must outlive the recogniser's use of this listener.
  recogniser->OnTickleActionCompleted.AddListener([&c](TickleAction a) {
    if (auto* handler = c.TryResolve<GameTutorialHandler>()) handler->TickleActionCompleted(a);
  });
  c.Bind<TickleActionRecognition>().FromInstance(std::move(recogniser)).AsSingle();

  c.Bind<ArrowSwingerView>()
      .FromMethod([s](const engine::Resolver&) {
        // The scene objects were captured by value, since this factory may run after the caller's
        // struct is gone.
        return std::make_unique<ArrowSwingerView>(s.arrowRectTransform, s.arrowImage);
      })
      .AsSingle();
  c.Bind<ArrowSwingerModel>().AsSingle();
  c.Bind<ArrowSwingerController>()
      .FromMethod([](const engine::Resolver& r) {
        return std::make_unique<ArrowSwingerController>(r.Resolve<ArrowSwingerModel>(),
                                                        r.Resolve<ArrowSwingerView>());
      })
      .AsSingle()
      .NonLazy();
  c.Bind<GameTutorialHighlighterController>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<GameTutorialHighlighterController>(s.highlightOnMaterial,
                                                                   s.highlightOffMaterial);
      })
      .AsSingle();
}

}  // namespace tickle
