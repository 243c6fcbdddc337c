#pragma once
// The tickle tutorial ("TickleGameTutorialScene"): two conveyors built from the tickle game's own
// components, fed with fixed gestures (tap, swipe, rub on the first; a hidden rub on the second),
// and an eleven-part script explaining the conveyor, the score and the attempts. Wrong gestures
// are ignored: the script waits for the right one. Nothing is sent to the backend.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "core/timers/TextTimers.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "games/tutorial/GameTutorial.h"
#include "games/tutorial/TutorialScreens.h"

namespace tickle {

class ArrowSwingerController;
class GameVideoPlayer;
class TickleActionConveyorController;

class TickleGameTutorialSequenceCreator : public engine::Object,
                                          public TutorialScriptTables,
                                          public IGameTutorialSequenceCreator,
                                          public engine::IInjectable,
                                          public engine::IInitializable {
 public:
  explicit TickleGameTutorialSequenceCreator(const TickleTutorialScreen& screen);
  void Inject(const engine::Resolver& r) override;
  // Makes the delay timer and watches the first conveyor's zone for part 2.
  void Initialize() override;
  std::optional<std::vector<GameTutorialPart>> CreateGameTutorialParts() override;

 private:
  // One countdown serves every delay: starting one stops the one running.
  void Delay(float seconds, std::function<void()> then);
  void Sound(const char* key);
  void Score(const char* value);
  void ArrowAt(engine::Vector2 target, float direction);
  void ArrowAtIcon(TickleActionConveyorController& conveyor, int index);
  std::vector<engine::Graphic*> Icon(TickleActionConveyorController& conveyor, int index, bool shadow = true);
  void HideIcon(TickleActionConveyorController& conveyor, int index, bool image, bool shadow);

  TickleTutorialScreen screen;
  std::unique_ptr<TimerFacade> timer;
  // The script's part 2 waits for the first icon to reach the zone.
  std::function<void()> onIconInZone;

  GameTutorialHighlighterController* highlighterController = nullptr;
  ArrowSwingerController* arrowController = nullptr;
  GameVideoPlayer* videoPlayer = nullptr;
  TickleActionConveyorController* firstConveyorController = nullptr;
  TickleActionConveyorController* secondConveyorController = nullptr;
  AnimationTweenSequence* showOverlapScreenAnimationSequence = nullptr;
  CustomSignal* playSoundSignal = nullptr;
};

// Binds the tutorial's conveyors, gesture path, arrow, highlighter, script, sequence, flow manager
// and completer. A missing scene object is logged (the first one) and nothing is bound.
class TickleGameTutorialInstaller : public engine::MonoInstaller {
 public:
  TickleTutorialScreen screen;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
