#pragma once
// Start and end of a tutorial scene. Once the scene's modules are loaded the calm videos play and,
// a second later, the script starts; when it ends the completion is recorded, the girl scene's
// recovery object names the item circle of the area and item selected before the tutorial, and
// the girl scene of the signature's episode loads.
//
// A scene reached without its tutorial-model carrier cannot know where to return: it leaves for
// the login scene with "TutorialModelMissing" instead of waiting for ever.

#include <memory>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "core/timers/TextTimers.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"

namespace tickle {

class GameTutorialSequence;
class GameVideoPlayer;
class GirlSceneLoadingManager;
class ITutorialCompleterManager;
class LoginSceneLoadingManager;
class MusicController;
struct TutorialModel;

class GameTutorialFlowManager : public engine::Object,
                                public engine::IInjectable,
                                public engine::IInitializable {
 public:
  static constexpr const char* kMissingModelKey = "TutorialModelMissing";

  // `mode`: Tickle or Explore, the tutorial this scene teaches.
  explicit GameTutorialFlowManager(GameMode mode) : mode(mode) {}
  // The sequence, the video player, the girl-scene and login loaders, the completer, "SceneModulesLoaded";
  // the music and the tutorial model when bound.
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  void OnGameModulesLoaded(const SignalArgs&);
  void StartTutorial();
  // Runs once; later calls are ignored.
  void CompleteTutorial();

 private:
  GameMode mode;
  std::unique_ptr<TimerFacade> timer;
  bool completed = false;
  GirlSceneLoadingManager* girlSceneLoadingManager = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  GameTutorialSequence* gameTutorialSequence = nullptr;
  GameVideoPlayer* videoPlayer = nullptr;
  ITutorialCompleterManager* tutorialCompleter = nullptr;
  MusicController* musicController = nullptr;
  TutorialModel* tutorialModel = nullptr;
  CustomSignal* sceneModulesLoadedSignal = nullptr;
  engine::Subscription loaded_;
};

struct TutorialCommonObjects;

// The flow manager of the scene's tutorial, the completion recorder (unless one is bound) and the
// way out that the pause window's quit takes (the girl scene, the tutorial not recorded as done).
void BindTutorialFlow(engine::Container& c, GameMode mode);
// What both tutorials bind alike: the gesture judge fed by the recogniser (which hears every touch
// no touch area takes), the arrow over the scene's arrow image, the highlighter.
void BindTutorialCommon(engine::Container& c, const TutorialCommonObjects& screen);

}  // namespace tickle
