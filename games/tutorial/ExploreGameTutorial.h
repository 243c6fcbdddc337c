#pragma once
// The explore tutorial ("ExploreGameTutorialScene"): the explore game's card row with three fixed
// cards (tap, swipe, rub) and an eleven-part script. Parts 0-5 introduce the cards and the
// attempts, wrong gestures ignored; from the end of part 5 every wrong gesture sends the player
// back to the start of the recall (part 7), turns the revealed tap and swipe cards face down and
// costs an attempt; after the fifth the attempts refill to 5 and the popup "ext/8" shows.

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
class ExploreSequenceController;
class ExploreSequenceCreator;
class GameTextController;
class GameVideoPlayer;

class ExploreGameTutorialSequenceCreator : public engine::Object,
                                           public TutorialScriptTables,
                                           public IGameTutorialSequenceCreator,
                                           public engine::IInjectable,
                                           public engine::IInitializable {
 public:
  static constexpr const char* CorrectLocalizedKey = "correct";
  static constexpr const char* WrongLocalizedKey = "wrong";

  explicit ExploreGameTutorialSequenceCreator(const ExploreTutorialScreen& screen);
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  std::optional<std::vector<GameTutorialPart>> CreateGameTutorialParts() override;
  // The "WrongAction" handler from the end of part 5 on.
  void ReplayParts(const SignalArgs&);

  int AttemptsCount() const { return attemptsCount; }

 private:
  void Sound(const char* key);
  void ArrowAtCard(int card);
  std::vector<engine::Graphic*> Card(int card, bool face) const;
  void Unfold(int card, std::function<void()> then);
  void Fold(int card);

  ExploreTutorialScreen screen;
  std::unique_ptr<TimerFacade> timer;
  int attemptsCount = 5;
  bool tapActionDone = false, swipeActionDone = false;

  GameTutorialHighlighterController* highlighterController = nullptr;
  GameTextController* gameTextController = nullptr;
  ExploreSequenceController* exploreSequenceController = nullptr;
  ExploreSequenceCreator* exploreSequenceCreator = nullptr;
  GameVideoPlayer* videoPlayer = nullptr;
  ArrowSwingerController* arrowController = nullptr;
  // Lazy: the sequence takes this creator when it is made.
  engine::Lazy<GameTutorialSequence> gameTutorialSequence;
  CustomSignal* playSoundSignal = nullptr;
  CustomSignal* wrongActionSignal = nullptr;
  AnimationTweenSequence* showOverlapScreenAnimationSequence = nullptr;
  AnimationTweenSequence* hideOverlapScreenAnimationSequence = nullptr;
  engine::Subscription wrong_;
};

class ExploreGameTutorialInstaller : public engine::MonoInstaller {
 public:
  ExploreTutorialScreen screen;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
