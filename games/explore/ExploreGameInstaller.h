#pragma once
// Binds one explore game's services in its scene: the play signals, the feedback text, the card
// row with its creator, animator and arrow, the gesture handler fed by the recogniser, the
// attempts, the countdown, the video player, the flow manager, the skip and the second chance.
// Takes the level's model and the screen the layout built. Binds the scene's game scene loading
// service (with the carrier's collection mark) unless the scene bound one, and the end window's
// view of it.

#include "engine/scene/SceneManager.h"
#include "games/explore/ExploreGameFlow.h"
#include "games/explore/layout/ExploreGameLayout.h"

namespace tickle {

class ExploreGameInstaller : public engine::MonoInstaller {
 public:
  static constexpr const char* ExploreAttemptsText = "ExploreAttemptsText";

  const ExploreGameModel* model = nullptr;
  // The carrier's mark: quitting returns to the menu's collection.
  bool calledFromCollection = false;
  ExploreGameScreen screen;
  const GamePrefabConfig* prefabConfig = nullptr;  // the drawn cards when none

  // Logs the first missing piece; also refuses chances that do not add up to 100.
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
