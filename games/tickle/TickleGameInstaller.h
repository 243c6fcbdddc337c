#pragma once
// Binds one tickle game's services in its scene: the signals of play, attempts, score, countdown,
// feedback text, the gesture sequence, one or two conveyors, the feathers, the gesture handler fed
// by the recogniser, the video player and the flow manager. Takes the level's model, its start
// request and the screen the layout built.

#include <memory>

#include "content/scenes/StartGameConfig.h"
#include "engine/scene/SceneManager.h"
#include "games/tickle/TickleGameFlow.h"
#include "games/tickle/layout/TickleGameLayout.h"

namespace tickle {

class TickleGameInstaller : public engine::MonoInstaller {
 public:
  TickleGameModel* model = nullptr;
  StartTickleGameConfig startConfig;
  TickleGameScreen screen;
  const GamePrefabConfig* prefabConfig = nullptr;  // the drawn default when none
  bool initalizeWinClip = true;
  ActionsDistance actionsDistance{50, 500};

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
