#pragma once
// The tickle end window: the backend's result of the game just played (or of a bought skip) in a
// win view (points, stars, ribbon, coins counted up in two steps under "x1" then "x2", a coin-ad
// button) or a lose view (energy left, an energy-ad button, a skip while the level is not
// completed), with replay and quit. Model, view and controller, their installer, and the
// animations installer that builds the three entrance sequences.
//
// Every button answers only once the first entrance sequence has ended and while no replay or
// quit asked for is pending; the click sound plays on every press regardless.
//
// The coin-boost ad's coins are the backend's: once the ad has paid, "getAdReward" ("coinsBoost")
// credits them, and the coins text counts on by what the answer says it added. A refused or
// failed grant leaves the count as it was and shows the answer's message.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "games/common/EndGameWindowParts.h"
#include "games/common/GameSceneLoading.h"
#include "games/tickle/TickleGameFlow.h"

namespace tickle {

class AdsManager;
class CircleWaitController;
class PlayfabManager;
class GameAttemptsService;
class PopupManager;
class IEpisodeDataUpdater;
class LocalizedText;

struct TickleGameDefinitions {
  static constexpr const char* CoinsCountText = "CoinsCountText";
  static constexpr const char* PointsCountText = "PointsCountText";
  static constexpr const char* EnergyCountText = "EnergyCountText";
  static constexpr const char* YouLoseText = "YouLoseText";
  static constexpr const char* FirstStarImage = "FirstStarImage";
  static constexpr const char* SecondStarImage = "SecondStarImage";
  static constexpr const char* ThirdStarImage = "ThirdStarImage";
  static constexpr const char* WinRibbon = "WinRibbon";
  struct AnimationsNames {
    static constexpr const char* ShowWinEndGameWindowTweener = "ShowWinEndGameWindowTweener";
    static constexpr const char* ShowLoseEndGameWindowTweener = "ShowLoseEndGameWindowTweener";
    static constexpr const char* ShowWinEndGameWindowBonusTweener = "ShowWinEndGameWindowBonusTweener";
    static constexpr const char* IncreaseCoinsTweenModel = "IncreaseCoinsTweenModel";
    static constexpr const char* IncreaseCoinsBonusTweenModel = "IncreaseCoinsBonusTweenModel";
  };
};

// The skip of a lost level for crystals. `onSkipConfirmed` runs once the player closed the
// success message; the skipper then shows `config` in the window when its win clip has played.
class ITickleGameSkipManager {
 public:
  virtual ~ITickleGameSkipManager() = default;
  virtual void SkipGame(const TickleEndGameWindowConfig& config, std::function<void()> onSkipConfirmed) = 0;
};

struct TickleEndGameViewData {
  std::shared_ptr<engine::Sprite> RibbonSprite;
  int Multiplier = 1;
};

class TickleEndGameWindowView : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* EnergyLeftKey = "energyLeft";
  // Why a game was lost: its tries ran out, or it ended with too few hits.
  static constexpr const char* OutOfTriesKey = "youLose";
  static constexpr const char* TooFewHitsKey = "tooFewHits";
  struct Buttons {
    engine::Button *skipButton = nullptr, *moreEnergyButton = nullptr, *moreCoinsButton = nullptr,
                   *replayButton = nullptr, *quitButton = nullptr;
  };
  TickleEndGameWindowView(engine::GameObject* moreCoinsButtonObj, engine::GameObject* moreEnergyButtonObj,
                          engine::GameObject* skipLevelButtonObj, engine::Image* ribbonImage,
                          engine::Text* multiplier, const Buttons& buttons);
  // The texts and star images by their ids, "PlaySound".
  void Inject(const engine::Resolver& r) override;

  void PointsCountChangeHandler(const std::string& points);
  // Enables stars up to `starsCount`; never disables one.
  void StarsCountChangeHandler(int starsCount);
  void EnergyCountChangeHandler(int energyCount);
  // `key`: the lose view's message.
  void LoseTextChangeHandler(const std::string& key);
  void ViewDataChangeHandler(const TickleEndGameViewData& data);
  void MoreCoinsVisibleStateChangeHandler(bool state) { EndWindowSetActive(moreCoinsButtonObj, state); }
  void MoreEnergyVisibleStateChangeHandler(bool state) { EndWindowSetActive(moreEnergyButtonObj, state); }
  void SkipLevelVisibleStateChangeHandler(bool state) { EndWindowSetActive(skipLevelButtonObj, state); }
  // The panel of the result shown takes touches, the other one (faded out) none; the underside
  // with replay and quit takes them from the first result on. Until then nothing does.
  void SetTouchGroups(engine::CanvasGroup* win, engine::CanvasGroup* lose, engine::CanvasGroup* underside) {
    touchGroups_.SetGroups(win, lose, underside);
  }
  void ResultShownHandler(EndGameResult result) { touchGroups_.Show(result == EndGameResult::Win); }

  engine::Event<> OnSkipClicked, OnMoreEnergyClicked, OnMoreCoinsClicked, OnReplayLevelClicked,
      OnQuitLevelClicked;

 private:
  engine::Ref<engine::GameObject> moreCoinsButtonObj, moreEnergyButtonObj, skipLevelButtonObj;
  engine::Ref<engine::Image> ribbonImage;
  engine::Ref<engine::Text> multiplier;
  EndWindowTouchGroups touchGroups_;
  engine::Text* pointsCountText = nullptr;
  LocalizedText* energyCountText = nullptr;
  LocalizedText* youLoseText_ = nullptr;
  engine::Image *firstStarImage = nullptr, *secondStarImage = nullptr, *thirdStarImage = nullptr;
  CustomSignal* playSoundSignal = nullptr;
};

class TickleEndGameWindowModel : public engine::Object, public engine::IInjectable {
 public:
  // IGameSceneLoading and the five animation ids (required); the ads, the backend client, the
  // popups, the wait circle, the skipper, the episode record refresh, "PlaySound",
  // "EnergyBalanceRecieved", "CurrenciesBalanceRecieved" and the win ribbon when bound.
  void Inject(const engine::Resolver& r) override;

  void OnEndGameEventHandler(const TickleEndGameWindowConfig& config);
  void SkipGameClickHandler();
  void MoreEnergyClickHandler();
  void MoreCoinsClickHandler();
  void ReplayLevel();
  void QuitGame();

  const TickleEndGameWindowConfig& Config() const { return endGameWindowConfig; }
  bool IsAnimationEnded() const { return isAnimationEnded; }
  bool IsBusy() const { return isBusy; }
  int EnergyCount() const { return energyCount; }

  engine::Event<const std::string&> OnPointsCountChanged;
  engine::Event<int> OnStarsCountChanged, OnEnergyCountChanged;
  // The lose view's message key: the game's tries ran out, or not.
  engine::Event<const std::string&> OnLoseTextChanged;
  engine::Event<const TickleEndGameViewData&> OnViewDataChanged;
  engine::Event<EndGameResult> OnResultShown;
  engine::Event<bool> SkipLevelVisibleStateChanged, MoreEnergyVisibleStateChanged,
      MoreCoinsVisibleStateChanged;

 private:
  bool Answers() const { return isAnimationEnded && !isBusy; }
  bool AdReady() const;
  void SetPointsCount(const std::string& value);
  void SetStarsCount(int value);
  void SetEnergyCount(int value);
  void LoseEnded();
  void WinEnded();
  void EnergyRewarded();
  void CoinsRewarded();
  void CoinsGranted(const AdRewardResult& result);
  void CoinsRefused(const PlayfabCommunicationError& error);
  void PlaySound(const char* key);

  TickleEndGameWindowConfig endGameWindowConfig;
  TickleEndGameViewData viewData;
  bool isAnimationEnded = false;
  bool isBusy = false;
  std::string pointsCount;
  bool pointsSet_ = false;
  int starsCount = 0;
  int energyCount = -1;

  AdsManager* adsManager = nullptr;
  ITickleGameSkipManager* tickleGameSkipManager = nullptr;
  IEpisodeDataUpdater* episodeLevelsInfoLoader = nullptr;
  // The game's tries: a loss with tries left is one of too few right gestures.
  GameAttemptsService* gameAttempts_ = nullptr;
  IGameSceneLoading* gameSceneManagmentService = nullptr;
  PlayfabManager* playfabManager = nullptr;
  PopupManager* popupManager_ = nullptr;
  CircleWaitController* circleWaitController_ = nullptr;
  AnimationTweenSequence *showWinEndGameWindowTweener = nullptr, *showWinEndGameWindowBonusTweener = nullptr,
                         *showLoseEndGameWindowTweener = nullptr;
  IncreaseNumbersTweenModel *increaseCoinsTweenModel = nullptr, *increaseCoinsBonusTweenModel = nullptr;
  CustomSignal *playSoundSignal = nullptr, *energyBalanceRecievedSignal = nullptr,
               *currenciesBalanceRecieved_ = nullptr;
  std::shared_ptr<engine::Sprite> winRibbon;
};

class TickleEndGameWindowController : public engine::Object,
                                      public ITickleEndGameWindow,
                                      public engine::IInjectable,
                                      public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  // The window's one entry; a second call while it is up is normal (after a skip).
  void ShowEndGameWindow(const TickleEndGameWindowConfig& config) { model->OnEndGameEventHandler(config); }
  void OnEndGameEventHandler(const TickleEndGameWindowConfig& config) override { ShowEndGameWindow(config); }

 private:
  TickleEndGameWindowView* view = nullptr;
  TickleEndGameWindowModel* model = nullptr;
  std::vector<engine::Subscription> subscriptions_;
};

// What the scene's layout hands the two installers.
struct TickleEndGameWindowObjects {
  engine::GameObject *moreCoinsButtonObject = nullptr, *moreEnergyButtonObject = nullptr,
                     *skipLevelButtonObject = nullptr;
  TickleEndGameWindowView::Buttons buttons;
  engine::Text *coinsCountText = nullptr, *pointsCountText = nullptr, *multiplier = nullptr;
  LocalizedText* energyCountText = nullptr;
  LocalizedText* youLoseText_ = nullptr;
  engine::Image *firstStarImage = nullptr, *secondStarImage = nullptr, *thirdStarImage = nullptr,
                *ribbonImage = nullptr;
  std::shared_ptr<engine::Sprite> winRibbon;

  // For the animations.
  engine::RectTransform *winEndGameWindowRect = nullptr, *loseEndGameWindowRect = nullptr,
                        *winEndGameWindowShadowRect = nullptr, *loseEndGameWindowShadowRect = nullptr,
                        *endGameWindowUndersideRect = nullptr, *continueButtonFillRect = nullptr,
                        *congratulationsTextRect = nullptr, *youLoseTextRect = nullptr,
                        *leftRibbonLineRect = nullptr, *rightRibbonLineRect = nullptr, *heartRect = nullptr,
                        *extraCoinsTextUnderlineRect = nullptr, *getEnergyTextUnderlineRect = nullptr,
                        *skipTextUnderlineRect = nullptr, *firstStarRect = nullptr, *secondStarRect = nullptr,
                        *thirdStarRect = nullptr, *badgeRect = nullptr;
  engine::CanvasGroup *winPresetCanvasGroup = nullptr, *losePresetCanvasGroup = nullptr,
                      *backgroundCanvasGroup = nullptr, *undersideCanvasGroup = nullptr;
  engine::Image *featherImage = nullptr, *leftRibbonImage = nullptr, *rightRibbonImage = nullptr,
                *leftRibbonShadowImage = nullptr, *rightRibbonShadowImage = nullptr, *lightingImage = nullptr,
                *coinsImage = nullptr;
  std::vector<engine::Graphic*> winPresetAlphaGraphics, losePresetAlphaGraphics;
};

class TickleEndGameWindowInstaller : public engine::MonoInstaller {
 public:
  TickleEndGameWindowObjects objects;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;

 private:
  std::unique_ptr<TickleEndGameWindowView> view_;
};

class TickleEndGameWindowAnimationsInstaller : public engine::MonoInstaller {
 public:
  TickleEndGameWindowObjects objects;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;

 private:
  static engine::Routine Build(TickleEndGameWindowAnimationsInstaller* self, int frames,
                               void (*fill)(TickleEndGameWindowAnimationsInstaller&));
  static void FillWin(TickleEndGameWindowAnimationsInstaller& self);
  static void FillLose(TickleEndGameWindowAnimationsInstaller& self);
  static void FillBonus(TickleEndGameWindowAnimationsInstaller& self);

  std::unique_ptr<AnimationTweenSequence> win_, lose_, bonus_;
  std::shared_ptr<IncreaseNumbersTweenModel> coins_, coinsBonus_;
  EndWindowSounds sounds_;
};

}  // namespace tickle
