#pragma once
// The scene "TickleGameScene": the tickle game with its girl's video layers, the end window, the
// pause window, popups, the loading screen and the services a game needs (backend, analytics,
// ads, sounds, bundles, the scene switches back and to a replay).
//
// It plays the model carried from the switch that loaded it (the tickle loader's carrier); its
// countdown starts once the scene's modules have loaded. Without one (a scene started on its own)
// it is only the way in to its own level, the first tickle level of episode 1 in Easy: it signs
// in as a guest and starts that level through the backend and the tickle loader, as the girl
// scene would.

#include <memory>

#include "core/records/StartGameConfig.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class TickleGameModel;

inline constexpr const char* kTickleGameSceneName = "TickleGameScene";

// What the scene plays, kept with the scene for as long as it runs (a carrier ends at the next
// switch's cleaning, while the scene still runs behind the loading screen).
class TickleGameSceneModel : public engine::Component {
 public:
  std::shared_ptr<TickleGameModel> model;
  StartTickleGameConfig startConfig;
  bool carried = false;
};

// The level a scene started on its own starts: episode 1, area 1, item 0, Easy, explored.
StartTickleGameConfig LocalTickleGameConfig();

void BuildTickleGameScene(engine::Scene& scene);

}  // namespace tickle
