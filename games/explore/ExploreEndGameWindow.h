#pragma once
// The explore end window: whether the player memorised the row (the backend's verdict, or a
// bought skip) in a win view (the explored item's icon and the buttons that start its tickle
// game: Easy always, "or" and Hard once the Easy game has stars; no replay) or a lose view (a
// second chance for a rewarded ad, a skip for crystals), with replay and continue under both.
// Model, view and controller, their installer, and the animations installer that builds the two
// entrance sequences (2 s and 2.5 s).
//
// Every button answers only once the first entrance sequence has ended and while no tickle
// start, replay or quit asked for is pending; the click sound plays on every press regardless.

#include <functional>
#include <memory>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/EndGameWindowParts.h"
#include "games/common/GameSceneLoading.h"
#include "games/explore/ExploreGameFlow.h"

namespace tickle {

class AdsManager;
class ExploreGameSkipManager;
class ExploreGameSecondChanceManager;

struct ExploreGameDefinitions {
  static constexpr const char* ExploreAttemptsText = "ExploreAttemptsText";
  struct AnimationsNames {
    static constexpr const char* ShowWinEndGameWindowTweener = "ShowWinEndGameWindowTweener";
    static constexpr const char* ShowLoseEndGameWindowTweener = "ShowLoseEndGameWindowTweener";
  };
};

// The game scene loading service as the explore end window holds it: besides replay and quit it
// starts the explored item's tickle game. The callbacks follow `ReplayLevel`'s rule.
class IExploreGameSceneLoading : public IGameSceneLoading {
 public:
  virtual void StartTickleGame(TickleGameMode mode, bool isLevelExplored,
                               std::function<void()> OnStartSuccessed,
                               std::function<void()> OnStartFailed) = 0;
};

// The items' pictures by item; none for an item without one (the source logs it).
class IItemSpriteSource {
 public:
  virtual ~IItemSpriteSource() = default;
  virtual std::shared_ptr<engine::Sprite> GetItemSprite(TickleItem item) const = 0;
};

class ExploreEndGameWindowView : public engine::Object, public engine::IInjectable {
 public:
  struct Buttons {
    engine::Button *skipButton = nullptr, *secondChanceButton = nullptr, *startEasyButton = nullptr,
                   *startHardButton = nullptr, *replayButton = nullptr, *quitButton = nullptr;
  };
  ExploreEndGameWindowView(engine::GameObject* easyButtonObject, engine::GameObject* orTextObject,
                           engine::GameObject* hardButtonObject, engine::GameObject* adButtonObj,
                           engine::GameObject* skipExploreButtonObj, engine::GameObject* replayButtonObj,
                           engine::RectTransform* continueButtonTextRect, engine::Image* exploredItemImage,
                           const Buttons& buttons);
  // "PlaySound".
  void Inject(const engine::Resolver& r) override;

  void ItemSpriteChangeHandler(const std::shared_ptr<engine::Sprite>& sprite);
  // Easy always; "or" and Hard together by `hardModeAvailable`.
  void TickleModesAvailable(bool hardModeAvailable);
  // Hiding replay widens the continue button's text over replay's place.
  void ReplayButtonStateChangeHandler(bool state);
  void AdButtonsVisibleStateChangeHandler(bool state) { EndWindowSetActive(adButtonObj, state); }
  void SkipExploreVisibleStateChangeHandler(bool state) { EndWindowSetActive(skipExploreButtonObj, state); }

  EndWindowTouchGroups& TouchGroups() { return touchGroups_; }

  engine::Event<> OnSkipClicked, OnSecondChanceClicked, OnStartHardClicked, OnStartEasyClicked,
      OnReplayLevelClicked, OnQuitGameClicked;

 private:
  engine::Ref<engine::GameObject> easyButtonObject, orTextObject, hardButtonObject, adButtonObj,
      skipExploreButtonObj, replayButtonObj;
  engine::Ref<engine::RectTransform> continueButtonTextRect;
  engine::Ref<engine::Image> exploredItemImage;
  EndWindowTouchGroups touchGroups_;
  CustomSignal* playSoundSignal = nullptr;
};

class ExploreEndGameWindowModel : public engine::Object, public engine::IInjectable {
 public:
  // The scene-loading service and the two animation ids (required); the ads, the skipper, the
  // second chance and the items' pictures when bound.
  void Inject(const engine::Resolver& r) override;

  void OnEndGameEventHandler(const ExploreEndGameWindowConfig& config);
  void SkipGameClickHandler();
  void SecondChanceClickHandler();
  void StartEasyGameHandler() { StartTickleGame(TickleGameMode::Easy); }
  void StartHardGameHandler() { StartTickleGame(TickleGameMode::Hard); }
  void ReplayLevel();
  void QuitGame();

  const ExploreEndGameWindowConfig& Config() const { return endGameWindowConfig; }
  bool IsAnimationEnded() const { return isAnimationEnded; }
  bool IsBusy() const { return isBusy; }

  engine::Event<const std::shared_ptr<engine::Sprite>&> OnItemSpriteChanged;
  engine::Event<bool> OnTickleModesAvailable, OnReplayButtonStateChanged, AdButtonsVisibleStateChanged,
      SkipExploreVisibleStateChanged;
  // Which view a result brings in (true: the win view), and the window leaving the screen.
  engine::Event<bool> OnResultShown;
  engine::Event<> OnWindowHidden;

 private:
  bool Answers() const { return isAnimationEnded && !isBusy; }
  void SetExploredItemSprite(const std::shared_ptr<engine::Sprite>& sprite);
  void StartTickleGame(TickleGameMode mode);
  void AnimationEnded(AnimationTweenSequence* sequence, bool offerSecondChance);
  void SecondChanceRewarded();

  ExploreEndGameWindowConfig endGameWindowConfig;
  bool isAnimationEnded = false;
  bool isBusy = false;
  std::shared_ptr<engine::Sprite> exploredItemSprite;

  AdsManager* adsManager = nullptr;
  // Looked up at the first press: both lead back to this window through the game.
  engine::Lazy<ExploreGameSkipManager> exploreGameSkipManager;
  engine::Lazy<ExploreGameSecondChanceManager> exploreGameSecondChanceManager;
  IExploreGameSceneLoading* gameSceneManagmentService = nullptr;
  IItemSpriteSource* itemsConfig = nullptr;
  AnimationTweenSequence *showWinEndGameWindowTweener = nullptr, *showLoseEndGameWindowTweener = nullptr;
};

class ExploreEndGameWindowController : public engine::Object,
                                       public IExploreEndGameWindow,
                                       public engine::IInjectable,
                                       public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  // The window's one entry: the explore flow after each judged game, the skipper after a skip.
  void ShowEndGameWindow(const ExploreEndGameWindowConfig& config) override {
    model->OnEndGameEventHandler(config);
  }

 private:
  ExploreEndGameWindowView* view = nullptr;
  ExploreEndGameWindowModel* model = nullptr;
  std::vector<engine::Subscription> subscriptions_;
};

// What the scene's layout hands the two installers.
struct ExploreEndGameWindowObjects {
  engine::GameObject *easyButtonObject = nullptr, *orTextObject = nullptr, *hardButtonObject = nullptr,
                     *adButtonObj = nullptr, *skipExploreButtonObj = nullptr, *replayButtonObj = nullptr;
  ExploreEndGameWindowView::Buttons buttons;
  engine::RectTransform* continueButtonTextRect = nullptr;
  engine::Image* exploredItemImage = nullptr;

  // For the animations.
  engine::RectTransform *winEndGameWindowRect = nullptr, *loseEndGameWindowRect = nullptr,
                        *winEndGameWindowShadowRect = nullptr, *loseEndGameWindowShadowRect = nullptr,
                        *endGameWindowUndersideRect = nullptr, *continueButtonFillRect = nullptr,
                        *congratulationsTextRect = nullptr, *youFailTextRect = nullptr,
                        *magnifierRect = nullptr, *itemCircleRect = nullptr, *easyTextUnderlineRect = nullptr,
                        *hardTextUnderlineRect = nullptr, *getEnergyTextUnderlineRect = nullptr,
                        *skipTextUnderlineRect = nullptr;
  engine::CanvasGroup *winPresetCanvasGroup = nullptr, *losePresetCanvasGroup = nullptr,
                      *backgroundCanvasGroup = nullptr, *undersideCanvasGroup = nullptr;
  engine::Image* lightingImage = nullptr;
  std::vector<engine::Graphic*> winPresetAlphaGraphics, losePresetAlphaGraphics;
  // False when the layout gave no list at all (an empty one is a list).
  bool hasWinPresetAlphaGraphics = true;
};

class ExploreEndGameWindowInstaller : public engine::MonoInstaller {
 public:
  ExploreEndGameWindowObjects objects;
  bool CheckDependencies() override;
  // Warns when the scene holds no carried explore model, and binds the window all the same.
  void InstallBindings(engine::Container& c) override;

 private:
  std::unique_ptr<ExploreEndGameWindowView> view_;
};

class ExploreEndGameWindowAnimationsInstaller : public engine::MonoInstaller {
 public:
  ExploreEndGameWindowObjects objects;
  bool CheckDependencies() override;
  // Binds both sequences at once and fills them three frames later, from the settled layout.
  void InstallBindings(engine::Container& c) override;

 private:
  static engine::Routine Build(ExploreEndGameWindowAnimationsInstaller* self,
                               void (*fill)(ExploreEndGameWindowAnimationsInstaller&));
  static void FillWin(ExploreEndGameWindowAnimationsInstaller& self);
  static void FillLose(ExploreEndGameWindowAnimationsInstaller& self);

  std::unique_ptr<AnimationTweenSequence> win_, lose_;
  EndWindowSounds sounds_;
};

}  // namespace tickle
