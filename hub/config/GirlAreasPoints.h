#pragma once
// Where the four area points of the areas screen sit in each episode: one configuration per
// episode (anchored positions in the canvas), and the service that places the screen's four
// point rectangles from the configuration of the scene's episode when the scene starts.

#include <vector>

#include "engine/base/Math.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

struct GirlAreasPointsLocationConfig {
  engine::Vector2 armpitsGirlAreaPointPosition;
  engine::Vector2 bellyGirlAreaPointPosition;
  engine::Vector2 hipsGirlAreaPointPosition;
  engine::Vector2 footsGirlAreaPointPosition;
};

class GirlAreasPointsLocationService : public engine::IInjectable, public engine::IInitializable {
 public:
  GirlAreasPointsLocationService(engine::RectTransform* armpitsGirlAreaPointRect,
                                 engine::RectTransform* bellyGirlAreaPointRect,
                                 engine::RectTransform* hipsGirlAreaPointRect,
                                 engine::RectTransform* footsGirlAreaPointRect);
  // The episode's configuration, when one is bound.
  void Inject(const engine::Resolver& r) override;
  // Places each point; without a configuration the points stay where they are.
  void Initialize() override;

 private:
  engine::Ref<engine::RectTransform> armpitsGirlAreaPointRect, bellyGirlAreaPointRect, hipsGirlAreaPointRect,
      footsGirlAreaPointRect;
  const GirlAreasPointsLocationConfig* config = nullptr;
};

// Binds the service (made at once) over the four point rectangles and the configuration of
// SceneSignature's episode (index episode - 1). A missing setting binds nothing; an episode
// outside the list binds no configuration.
class GirlAreasPointsLocationServiceInstaller : public engine::MonoInstaller {
 public:
  std::vector<GirlAreasPointsLocationConfig> episodePointLocationConfigs;
  engine::Ref<engine::RectTransform> armpitsGirlAreaPointRect, bellyGirlAreaPointRect, hipsGirlAreaPointRect,
      footsGirlAreaPointRect;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
