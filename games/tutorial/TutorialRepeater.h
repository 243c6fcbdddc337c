#pragma once
// The pause window's repeat of the game's tutorial (what the game scenes bind as their
// IGameTutorialRepeater): the tickle tutorial opens at once; the explore tutorial asks first
// ("showExploreTutorialDialog") and opens on OK, while Cancel hands the window back through its
// cancel notice, so resume, restart and quit answer again. Both open for the scene signature's
// episode, area and item, with a hook that stops the scene's video and music under the loading
// screen. Without the tutorial's loader the request is logged and cancelled.

#include <functional>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "games/common/GamePauseWindow.h"

namespace tickle {

class IExploreGameTutorialLoader;
class ISceneVideoPlayer;
class MusicController;
class PopupManager;
class ITickleGameTutorialLoader;

class PauseWindowTutorialRepeater : public engine::Object,
                                    public IGameTutorialRepeater,
                                    public engine::IInjectable {
 public:
  static constexpr const char* exploreTutorialDialogKey = "showExploreTutorialDialog";

  // Every dependency is optional.
  void Inject(const engine::Resolver& r) override;
  void RepeatTutorial(GameMode mode, std::function<void()> onCancelled) override;

 private:
  std::function<void()> StopSceneHook() const;

  PopupManager* popupManager = nullptr;
  ITickleGameTutorialLoader* tickleTutorialLoadingManager = nullptr;
  IExploreGameTutorialLoader* exploreTutorialLoadingManager = nullptr;
  ISceneVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
};

// Binds the repeater for the pause window of a tickle or explore game scene (beside the scene's
// tutorial loaders).
class PauseWindowTutorialRepeaterInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<IGameTutorialRepeater>().To<PauseWindowTutorialRepeater>().AsSingle();
  }
};

}  // namespace tickle
