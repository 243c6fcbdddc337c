#pragma once
// The episode's progress in percent: the share of the configured items on which the player has won
// at least one easy star. Recomputed on each "LevelsStarsInfoReceived", after which
// "LevelsStarsInfoCalculated" fires (inside the same dispatch), also when the calculation stopped.

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "hub/levels/LevelsInfo.h"

namespace tickle {

class GirlAreasConfig;

class EpisodeProgressInfo : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  // Percent 0 to 100; 0 until the first calculation and for an episode without configured items.
  float EpisodeProgress() const { return episodeProgress; }
  int LevelsCount() const { return levelsCount; }
  int CompletedLevelsCount() const { return completedLevelsCount; }

  // An item the configuration lists but the table lacks stops the calculation (logged): the
  // progress keeps its previous value, the counts hold what was counted so far.
  void CalculateEpisodeProgress(const LevelsStarsInfo& levelsStarsInfo);

 private:
  void OnLevelsStarsInfoReceived(const SignalArgs& args);

  int levelsCount = 0;
  int completedLevelsCount = 0;
  float episodeProgress = 0;
  GirlAreasConfig* girlAreasConfig = nullptr;
  CustomSignal* levelsStarsInfoReceived = nullptr;
  CustomSignal* levelsStarsInfoCalculated = nullptr;
  engine::Subscription subscription_;
};

class EpisodeProgressInfoInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override { c.Bind<EpisodeProgressInfo>().AsSingle(); }
};

}  // namespace tickle
