#pragma once
// What a scene that starts tutorials, and a tutorial scene that records one as done, see of the
// tutorial machinery: the two tutorial loading managers and the completion recorder.

#include <functional>

#include "core/records/StartGameConfig.h"

namespace tickle {

// Loads "TickleGameTutorialScene" for the request; `OnLoadingScreenShow` runs once the loading
// screen covers the calling scene.
class ITickleGameTutorialLoader {
 public:
  virtual ~ITickleGameTutorialLoader() = default;
  virtual void LoadTickleGameTutorial(const StartGameConfig& gameConfig,
                                      std::function<void()> OnLoadingScreenShow) = 0;
};

// Loads "ExploreGameTutorialScene" for the request, like the tickle loader.
class IExploreGameTutorialLoader {
 public:
  virtual ~IExploreGameTutorialLoader() = default;
  virtual void LoadExploreGameTutorial(const StartGameConfig& gameConfig,
                                       std::function<void()> OnLoadingScreenShow) = 0;
};

// How a completed tutorial is recorded.
class ITutorialCompleterManager {
 public:
  virtual ~ITutorialCompleterManager() = default;
  virtual void ExploreTutorialComplete() = 0;
  virtual void TickleTutorialComplete() = 0;
};

}  // namespace tickle
