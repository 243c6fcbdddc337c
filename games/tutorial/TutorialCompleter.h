#pragma once
// How the tutorial scenes record a finished tutorial (their ITutorialCompleterManager; the girl
// scene's tutorial starter records in the same way): the attribution event
// "af_tutorial_completion" and the preference "TickleTutorial" or "ExploreTutorial" = 1 (a
// tutorial counts as done when its key exists).

#include "scene_switch/TutorialLoaders.h"

namespace tickle {

class TutorialCompletionRecorder : public ITutorialCompleterManager {
 public:
  static constexpr const char* TickleTutorialKey = "TickleTutorial";
  static constexpr const char* ExploreTutorialKey = "ExploreTutorial";

  void ExploreTutorialComplete() override;
  void TickleTutorialComplete() override;

  static bool IsTickleTutorialCompleted();
  static bool IsExploreTutorialCompleted();
};

}  // namespace tickle
