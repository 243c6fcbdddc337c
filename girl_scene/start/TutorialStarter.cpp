/*
 * Starts the two tutorials and, on arrival in the scene, tells the player about a newly available
 * video. The starter checks that a loader is present, puts a popup before the explore tutorial
 * where it can, and hands the loader a hook that silences the scene. The informer is driven by
 * preference keys: one marks a pending notice and is deleted when used, the other marks the
 * collection offer as made. Its steps run as a chain of popup callbacks that ends in loading the
 * menu.
 */
#include "girl_scene/start/TutorialStarter.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/routine/Routine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "games/common/GameVideoPlayer.h"
#include "media/audio/SoundControllers.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kStarterLog{"TutorialStarterController"};
constexpr Log kInformerLog{"GirlSceneInformer"};
}  // namespace

// ---- tutorial starter ----

void TutorialStarterController::Inject(const engine::Resolver& r) {
  r.Optional(popupController, musicController, sceneVideoPlayer, tickleTutorialLoadingManager,
             exploreTutorialLoadingManager);
}

bool TutorialStarterController::IsTickleTutorialCompleted() const {
  return TutorialCompletionRecorder::IsTickleTutorialCompleted();
}

bool TutorialStarterController::IsExploreTutorialCompleted() const {
  return TutorialCompletionRecorder::IsExploreTutorialCompleted();
}

void TutorialStarterController::TickleTutorialComplete() {
  TutorialCompletionRecorder().TickleTutorialComplete();
}

void TutorialStarterController::ExploreTutorialComplete() {
  TutorialCompletionRecorder().ExploreTutorialComplete();
}

void TutorialStarterController::ShowTickleTutorialStarter(const ShowTutorialConfig& config) {
  if (!tickleTutorialLoadingManager) {
    kStarterLog.Error("ShowTickleTutorialStarter failed, cuz 'tickleTutorialLoadingManager' is null!");
    return;
  }
  StartTickleTutorial(config.EpisodeNumber, config.AreaNumber, config.ItemIndex);
}

void TutorialStarterController::ShowExploreTutorialStarter(const ShowTutorialConfig& config) {
  if (!exploreTutorialLoadingManager) {
    kStarterLog.Error("ShowExploreTutorialStarter failed, cuz 'exploreTutorialLoadingManager' is null!");
    return;
  }
  // `config` is captured by value because the popup may call back long after the caller's
  // reference has gone. The same `start` serves all three routes below: at once, on confirmation
  // and on submit.
  auto start = Bind(this, [config](TutorialStarterController* self) {
    self->StartExploreTutorial(config.EpisodeNumber, config.AreaNumber, config.ItemIndex);
  });
  if (!popupController) {
    kStarterLog.Error("ShowExploreTutorialStarter has no 'popupController'; the tutorial starts at once");
    start();
    return;
  }
  if (config.IsNecessary) {
    popupController->ShowPopupInfo({LocalizedMessage(showExploreTutorialInfo), start});
    return;
  }
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage(showExploreTutorialDialog);
  dialog.OnSubmit = start;
  dialog.OnCancel = Bind(this, &TutorialStarterController::ExploreTutorialComplete);
  popupController->ShowPopupDialog(std::move(dialog));
}

// Public, so it tests the loader itself even though ShowTickleTutorialStarter has already done so.
void TutorialStarterController::StartTickleTutorial(int episodeNumber, int areaNumber, int itemIndex) {
  if (!tickleTutorialLoadingManager) {
    kStarterLog.Error("StartTickleTutorial failed, cuz 'tickleTutorialLoadingManager' is null!");
    return;
  }
  // The media stop is passed as a callback instead of being called here, so the scene keeps its
  // video and music until the loader runs it.
  tickleTutorialLoadingManager->LoadTickleGameTutorial(
      {episodeNumber, areaNumber, itemIndex}, Bind(this, &TutorialStarterController::StopSceneMedia));
}

void TutorialStarterController::StartExploreTutorial(int episodeNumber, int areaNumber, int itemIndex) {
  if (!exploreTutorialLoadingManager) {
    kStarterLog.Error("StartExploreTutorial failed, cuz 'exploreTutorialLoadingManager' is null!");
    return;
  }
  exploreTutorialLoadingManager->LoadExploreGameTutorial(
      {episodeNumber, areaNumber, itemIndex}, Bind(this, &TutorialStarterController::StopSceneMedia));
}

void TutorialStarterController::StopSceneMedia() {
  if (sceneVideoPlayer) sceneVideoPlayer->StopAllStates();
  if (musicController) musicController->StopBackgroundMusic();
}

// ---- scene informer ----

void GirlSceneInformer::Inject(const engine::Resolver& r) {
  r.Optional(popupManager, menuSceneLoadingManager, loadingScreen_);
}

std::string GirlSceneInformer::NewVideoKey(int episodeNumber) {
  // Episode 3, for example, gives the template with {0} replaced by 3. NewTickleVideoInfo must
  // look under exactly the key that was set for the episode, so both sides need this one template.
  return engine::Format(CommonDefinitions::PlayerPrefsKeys::NewTickleVideoAvailableTemplate, episodeNumber)
      .value_or("");
}

void GirlSceneInformer::NewTickleVideoInfo() {
  const std::string key = NewVideoKey(SceneSignature::EpisodeNumber());
  if (!engine::PlayerPrefs::HasKey(key)) return;
  // Tested before the key is deleted: without a popup manager the key stays, and the notice can
  // still come on a later visit.
  if (!popupManager) {
    kInformerLog.Error("NewTickleVideoInfo failed, cuz 'popupManager' is null!");
    return;
  }
  // Deleted before the player answers, so the notice comes once per new video.
  engine::PlayerPrefs::DeleteKey(key);
  if (!loadingScreen_ || !loadingScreen_->IsCovering()) return ShowNotice();
  // The lambda captures nothing and takes `self` as a parameter. A coroutine copies its parameters
  // into its frame, while captures would stay in this temporary closure and be gone after the
  // first suspension.
  StartRoutine([](GirlSceneInformer* self) -> engine::Routine {
    while (self->loadingScreen_->IsCovering()) co_await engine::NextFrame();
    self->ShowNotice();
  }(this));
}

// Uses `popupManager` untested; NewTickleVideoInfo has checked it before either path leads here.
void GirlSceneInformer::ShowNotice() {
  popupManager->ShowPopupInfo(
      {LocalizedMessage(NewVideoAvailableKey), Bind(this, &GirlSceneInformer::OnNoticeConfirmed)});
}

void GirlSceneInformer::OnNoticeConfirmed() {
  if (engine::PlayerPrefs::HasKey(GoToCollectionDialogKey)) return;
  // Written before the dialog opens, so a player who cancels is not asked again either.
  engine::PlayerPrefs::SetInt(GoToCollectionDialogKey, 1);
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage(GoToCollectionDialogKey);
  dialog.OnSubmit = Bind(this, &GirlSceneInformer::GoToCollection);
  popupManager->ShowPopupDialog(std::move(dialog));
}

void GirlSceneInformer::GoToCollection() {
  if (!menuSceneLoadingManager) {
    kInformerLog.Error("GoToCollection failed, cuz 'menuSceneLoadingManager' is null!");
    return;
  }
  // The transfer is created before the load is asked for, so that the menu has its target: the
  // girl screen, a fixed area and the current episode.
  SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
      {MenuSceneControllerType::GirlScreen, GirlAreaName::ArmpitsArea, SceneSignature::EpisodeNumber()});
  menuSceneLoadingManager->LoadMenu();
}

}  // namespace tickle
