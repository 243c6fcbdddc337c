/*
 * Routes a repeat request by game mode: Tickle goes straight to its loader, and any other mode
 * goes through a popup dialog first. RepeatTutorial needs Inject to have filled the pointers, and
 * when one that its route depends on is null it runs the caller's cancel callback at once. Both
 * routes hand the loader a config read from the scene signature and a hook made by StopSceneHook.
 */
#include "games/tutorial/TutorialRepeater.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "games/common/GameVideoPlayer.h"
#include "media/audio/SoundControllers.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {
constexpr Log kLog{"PauseWindowTutorialRepeater"};
}  // namespace

void PauseWindowTutorialRepeater::Inject(const engine::Resolver& r) {
  r.Optional(popupManager, tickleTutorialLoadingManager, exploreTutorialLoadingManager, videoPlayer,
             musicController);
}

std::function<void()> PauseWindowTutorialRepeater::StopSceneHook() const {
  ISceneVideoPlayer* video = videoPlayer;
  MusicController* music = musicController;
  // Copies the two pointers instead of this, so the hook does not reach back into the repeater;
  // the video player and music controller must still exist when it runs.
  return [video, music] {
    if (video) video->StopAllStates();
    if (music) music->StopBackgroundMusic();
  };
}

void PauseWindowTutorialRepeater::RepeatTutorial(GameMode mode, std::function<void()> onCancelled) {
  const StartGameConfig config{SceneSignature::EpisodeNumber(), SceneSignature::AreaNumber(),
                               SceneSignature::TickleItemIndex()};
  if (mode == GameMode::Tickle) {
    if (!tickleTutorialLoadingManager) {
      kLog.Error("ShowTickleTutorialStarter failed, cuz 'tickleTutorialLoadingManager' is null!");
      if (onCancelled) onCancelled();
      return;
    }
    tickleTutorialLoadingManager->LoadTickleGameTutorial(config, StopSceneHook());
    return;
  }
  if (!exploreTutorialLoadingManager || !popupManager) {
    kLog.Error("ShowExploreTutorialStarter failed, cuz 'exploreTutorialLoadingManager' is null!");
    if (onCancelled) onCancelled();
    return;
  }
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage(exploreTutorialDialogKey);
  // The stop hook is made at submit time, while config keeps the signature as it was when the
  // repeat was requested.
  dialog.OnSubmit = Bind(this, [config](PauseWindowTutorialRepeater* self) {
    self->exploreTutorialLoadingManager->LoadExploreGameTutorial(config, self->StopSceneHook());
  });
  dialog.OnCancel = [onCancelled = std::move(onCancelled)] {
    if (onCancelled) onCancelled();
  };
  popupManager->ShowPopupDialog(std::move(dialog));
}

}  // namespace tickle
