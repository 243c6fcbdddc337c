#pragma once
// The seven-day daily reward. The backend decides everything ("getDailyRewardData"): which card is
// today's, what each day gives, which days were claimed or lost and how long until the next day;
// `DailyRewardController` shows that calendar on seven cards, lets the player claim today's reward
// ("claimReward") once and publishes the balances the claim returns. The panel opens by itself
// after every reply that says today's reward is unclaimed; a claim, successful or not, closes it.
//
// The controller is a loadable module: its progress is 0 while a query runs and 1 after its
// answer, whichever it is (a failed query leaves the cards as they were and lets the scene go on).
// The next day's card counts down to its day; a countdown that ends asks again, and one that
// starts with nothing left waits at least a second first, longer each time the backend still
// reports the same day as the next one, so a clock at odds with the backend's cannot make it ask
// in a loop.
//
// Both hub scenes bind it: the menu with `DailyRewardInstaller` (the cards are the children of one
// content object), the girl scene with `DailyRewardCBInstaller` (a list of seven cards). Each binds
// one controller per scene, for every consumer: the scene's starter watches it and the girl
// scene's root asks it to query again when its interface shows.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Texture.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/backend/PlayfabResults.h"
#include "ui/localization/ILocalized.h"
#include "ui/snapscroll/SnapScrollBuilder.h"

namespace tickle {

class CircleWaitController;
class LocalizationService;
class LocalizedTextBase;
class PlayfabManager;
class PopupManager;

// One card's parts, found by name below the card.
struct RewardDayView {
  engine::Ref<engine::Text> RewardDayRewardsText;
  engine::Ref<engine::CanvasGroup> CardContainerCanvasGroup;
  engine::Ref<engine::GameObject> RewardLostFilterImage;
  engine::Ref<engine::Button> ActionButton;
  engine::Ref<LocalizedTextBase> ActionButtonText;
  // The next day's countdown, in place of the button's localized text (which would render its
  // key again over the numbers on a language switch); when the card has none, the button's text.
  engine::Ref<engine::Text> CountdownText;

  // The card's own canvas group; the first "RewardDayActionButton_Button" below it (inactive
  // objects included, depth first) and the first "RewardDayActionButton_Text" below that button;
  // "RewardDayLostFilter_Image"; "RewardDayRewards_Text"; and, if there is one,
  // "RewardDayCountdown_Text" below the button. Nothing, with the first missing part named in
  // `missing`, when one is not there.
  static std::optional<RewardDayView> Find(engine::GameObject& card, std::string* missing);
};

// A card as the calendar's carousel moves it: placed and sized by the carousel. Cards do not
// fade, so the carousel's visibility and alpha changes do nothing.
class RewardDayTileView : public engine::Component, public ISnapScrollElement {
 public:
  // The card's rectangle; taken from its object when it starts, if unset.
  engine::Ref<engine::RectTransform> rect;

  void Start() override;
  void SetElementPosition(engine::Vector2 p) override;
  void SetElementSize(engine::Vector2 s) override;
  void SetElementDistanceToTarget(float d) override { distanceToTarget = d; }
  void SetElementAlphaGraphicsVisibleState(bool) override {}
  void SetElementAlphaGraphicsAlphaColor(float) override {}
  engine::Vector2 GetElementPosition() override;
  engine::Vector2 GetElementSize() override;
  float GetElementDistanceToTarget() override { return distanceToTarget; }
  int GetElementIndex() override { return gameObject().GetSiblingIndex(); }

 private:
  float distanceToTarget = 0;
};

// The panel's calendar: a carousel of the seven cards over the panel's scroll view, with the
// magnetise, tap-to-scroll and far-card modules ("DailyRewardSnapScrollController" in its log
// lines). Built when first needed, moved every frame, dragged by the player; the card nearest the
// middle changing plays "SwitchSound".
class DailyRewardView : public engine::Component, public engine::IInjectable {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;  // the cards' parent
  engine::Ref<engine::RectTransform> snapScrollRectTransform;  // the visible window
  float spacing = 0;
  float sizeScaleModifier = 1;

  // "PlaySound" when bound.
  void Inject(const engine::Resolver& r) override;
  void Start() override;
  void Update() override;
  // Whether the player is dragging the calendar (the scroll view's drag begins and ends).
  void ManualScrolling(bool state);
  // Enables the carousel and, a frame later, glides it to card `index`.
  void ShowCalendar(int index);
  void HideCalendar();
  SnapScrollController* Carousel();

 private:
  static engine::Routine GlideTo(DailyRewardView* self, int index);

  CustomSignal* playSound = nullptr;
  std::unique_ptr<SnapScrollBuilder> builder_;
  SnapScrollController* carousel_ = nullptr;
};

struct DailyRewardButtonSpritesModel {
  std::shared_ptr<engine::Sprite> Active;
  std::shared_ptr<engine::Sprite> NotActive;
};

// What an installer hands the controller.
struct DailyRewardParts {
  std::vector<RewardDayView> cards;
  DailyRewardButtonSpritesModel sprites;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<DailyRewardView> view;  // the panel's calendar, where it has one
  // Whether the query made while the scene is set up opens the panel. The girl scene offers the
  // reward only when its interface shows (its story and second loading screen come first).
  bool offerAtFirstQuery = true;
};

class DailyRewardController : public engine::Object,
                              public ILoadable,
                              public ILocalized,
                              public engine::IInjectable,
                              public engine::IInitializable {
 public:
  static constexpr const char* HardCurrencyRewardTextKey = "HardCurrencyRewardTitle";
  static constexpr const char* SoftCurrencyRewardTextKey = "SoftCurrencyRewardTitle";
  static constexpr const char* EnergyCurrencyRewardTextKey = "EnergyRewardTitle";
  static constexpr const char* RecieveRewardTextKey = "RecieveRewardText";
  static constexpr const char* RewardClaimedTextKey = "RewardClaimedText";
  static constexpr const char* RewardLostTextKey = "RewardLostText";
  static constexpr const char* RemainingDaysCountTextKeyTemplate = "RemainingDays";
  // The first wait before asking again when a countdown starts with nothing left, and its cap.
  static constexpr double kMinRequeryWaitSeconds = 1;
  static constexpr double kMaxRequeryWaitSeconds = 60;

  // The parts, PlayfabManager, CircleWaitController, "EnergyBalanceRecieved",
  // "CurrenciesBalanceRecieved"; PopupManager, LocalizationService, "PlaySound" when bound.
  void Inject(const engine::Resolver& resolver) override;
  // The first query, while the scene is set up.
  void Initialize() override;

  // Queries the calendar and refreshes the cards; progress 0 until the answer. The answer opens
  // the panel when today's reward is unclaimed; asked while a query runs, that query's answer does.
  void UpdateViews();
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "DailyRewardController"; }
  bool GetWasRewardRecievedToday() const { return wasRewardRecievedToday; }
  int CurrentDailyRewardViewIndex() const { return currentDailyRewardViewIndex; }
  bool IsPanelShown() const;
  // The wait before the next re-query of a countdown that starts at 0 (seconds).
  double NextRequeryWait() const { return requeryWait; }

  // Today's open card's button.
  void ClaimRewardButtonActiveHandler();

  // The reward lines in the current language (after a language switch).
  void UpdateText() override;
  float LocalizationProgress() const override { return 1; }

  // "hh:mm:ss" of whole seconds.
  static std::string FormatCountdown(long long seconds);

 private:
  void Query(bool offer);
  void DataRecieved(const DailyRewardDataResult& result);
  void FillCard(RewardDayView& card, const DailyRewardModel& day);
  void FillRewards(RewardDayView& card, const DailyRewardModel& day);
  void SetButtonKey(RewardDayView& card, const std::string& key);
  std::string RewardLine(const char* key, int count);
  void StartCountdown(RewardDayView& card, long long seconds);
  static engine::Routine Countdown(DailyRewardController* self, engine::Ref<engine::Text> text,
                                   long long seconds);
  static engine::Routine RequeryAfter(DailyRewardController* self, double seconds);
  void ShowPanel();
  void HidePanel();

  DailyRewardParts* parts = nullptr;
  PlayfabManager* playfabManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  PopupManager* popupManager = nullptr;
  LocalizationService* localizationService = nullptr;
  CustomSignal* energyBalanceRecieved = nullptr;
  CustomSignal* currenciesBalanceRecieved = nullptr;
  CustomSignal* playSound = nullptr;

  bool wasRewardRecievedToday = false;
  float progress = 0;
  int currentDailyRewardViewIndex = 0;
  double requeryWait = kMinRequeryWaitSeconds;
  bool queryRunning = false;
  bool offerOnReply_ = true;  // the running query's answer may open the panel
  bool claimRunning = false;
  std::vector<DailyRewardModel> shownDays;
  engine::RoutineHandle countdown;
};

// The menu's binding: the cards are the children of `DailyRewardContent`, exactly seven.
class DailyRewardInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::GameObject> DailyRewardContent;
  engine::Ref<engine::GameObject> DailyRewardPanel;
  std::shared_ptr<engine::Sprite> RewardDayActiveButtonSprite, RewardDayNotActiveButtonSprite;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// The girl scene's binding: seven cards set in the scene, in day order. Its first query fills the
// cards only: the scene's start flow asks again, and offers the reward, when the interface shows.
class DailyRewardCBInstaller : public engine::MonoInstaller {
 public:
  std::vector<engine::Ref<engine::GameObject>> DailyRewardContainers;
  engine::Ref<engine::GameObject> DailyRewardPanel;
  std::shared_ptr<engine::Sprite> RewardDayActiveButtonSprite, RewardDayNotActiveButtonSprite;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// The panel as both scenes lay it out over the workspace: a dimmed backdrop and a window with
// the calendar of the seven cards, a scroll view wider cards than it shows. Hidden until the
// controller shows it.
struct DailyRewardPanelObjects {
  engine::GameObject* panel = nullptr;
  engine::GameObject* content = nullptr;  // the cards' parent
  std::vector<engine::GameObject*> cards;
  std::shared_ptr<engine::Sprite> activeSprite, notActiveSprite;
};
DailyRewardPanelObjects BuildDailyRewardPanel(engine::GameObject& workspace);

}  // namespace tickle
