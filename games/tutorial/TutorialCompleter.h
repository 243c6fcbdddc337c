#pragma once
// How a finished tutorial is recorded. The girl scene's tutorial starter implements the interface
// too; the tutorial scenes bind `TutorialCompletionRecorder`, which records in the same way: the
// attribution event "af_tutorial_completion" and the preference "TickleTutorial" or
// "ExploreTutorial" = 1 (a tutorial counts as done when its key exists).

namespace tickle {

class ITutorialCompleterManager {
 public:
  virtual ~ITutorialCompleterManager() = default;
  virtual void ExploreTutorialComplete() = 0;
  virtual void TickleTutorialComplete() = 0;
};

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
