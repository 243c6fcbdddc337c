#pragma once
// Two small services of the girl scene: the tutorial starter (whether each tutorial is done,
// starting one, recording one as done) and the scene informer (the notice of a newly unlocked
// video on arrival, and the one-time offer to see it in the collection).

#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "games/tutorial/TutorialCompleter.h"
#include "scene_switch/TutorialLoaders.h"

namespace tickle {

class ISceneVideoPlayer;
class LoadingScreenController;
class MenuSceneLoadingManager;
class MusicController;
class PopupManager;

struct ShowTutorialConfig {
  int EpisodeNumber = 0;
  int AreaNumber = 0;  // a GirlAreaName value
  int ItemIndex = 0;   // a TickleItem value
  bool IsNecessary = false;
};

class TutorialStarterController : public engine::Object,
                                  public ITutorialCompleterManager,
                                  public engine::IInjectable {
 public:
  static constexpr const char* showExploreTutorialInfo = "showExploreTutorialInfo";
  static constexpr const char* showExploreTutorialDialog = "showExploreTutorialDialog";
  // Preference keys, value 1, tested by presence.
  static constexpr const char* exploreTutorial = TutorialCompletionRecorder::ExploreTutorialKey;
  static constexpr const char* tickleTutorial = TutorialCompletionRecorder::TickleTutorialKey;

  // PopupManager, MusicController, the scene's video player and both tutorial loaders; each may
  // be absent.
  void Inject(const engine::Resolver& r) override;

  bool IsTickleTutorialCompleted() const;
  bool IsExploreTutorialCompleted() const;
  // Recorded as the tutorial scenes record them: the attribution event, then the key.
  void TickleTutorialComplete() override;
  void ExploreTutorialComplete() override;

  // The tickle tutorial loads at once, whatever `IsNecessary` says.
  void ShowTickleTutorialStarter(const ShowTutorialConfig& config);
  // Necessary: an info popup whose confirmation starts it; else a dialog whose cancel records the
  // explore tutorial as done.
  void ShowExploreTutorialStarter(const ShowTutorialConfig& config);
  void StartTickleTutorial(int episodeNumber, int areaNumber, int itemIndex);
  void StartExploreTutorial(int episodeNumber, int areaNumber, int itemIndex);

 private:
  // The loading-screen hook: the scene's videos and its music stop.
  void StopSceneMedia();

  PopupManager* popupController = nullptr;
  MusicController* musicController = nullptr;
  ISceneVideoPlayer* sceneVideoPlayer = nullptr;
  ITickleGameTutorialLoader* tickleTutorialLoadingManager = nullptr;
  IExploreGameTutorialLoader* exploreTutorialLoadingManager = nullptr;
};

class GirlSceneInformer : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* NewVideoAvailableKey = "NewVideoAvailable";
  static constexpr const char* GoToCollectionDialogKey = "GoToCollectionDialog";

  // PopupManager and MenuSceneLoadingManager.
  void Inject(const engine::Resolver& r) override;
  // Once per new video of this scene's episode: the notice, once the loading screen has gone
  // (it would lie under it); after its confirmation, once per installation, the offer to open
  // the episode's collection in the menu.
  void NewTickleVideoInfo();
  // "NewTickleVideoAvailableTemplateForEpisode{0}" for `episodeNumber`.
  static std::string NewVideoKey(int episodeNumber);

 private:
  void OnNoticeConfirmed();
  void GoToCollection();
  void ShowNotice();

  PopupManager* popupManager = nullptr;
  MenuSceneLoadingManager* menuSceneLoadingManager = nullptr;
  LoadingScreenController* loadingScreen_ = nullptr;
};

}  // namespace tickle
