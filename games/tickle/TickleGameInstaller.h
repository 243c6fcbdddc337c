#pragma once
// Binds one tickle game's services in its scene: the signals of play, attempts, score, countdown,
// feedback text, the gesture sequence, one or two conveyors, the feathers, the gesture handler fed
// by the recogniser, the video player and the flow manager. Takes the level's model, its start
// request and the screen the layout built.

#include <functional>
#include <memory>
#include <string>

#include "engine/media/VideoClip.h"

#include "core/records/StartGameConfig.h"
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
  // Where the win clip comes from; empty: the scene's VideoClipsExtractor.
  std::function<void(const std::string&, std::function<void(std::shared_ptr<engine::VideoClip>)>)>
      winClipSource;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
