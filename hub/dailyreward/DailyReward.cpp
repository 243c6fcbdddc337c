/*
 * Runs the daily reward: asks the backend for the calendar, draws a card per day, counts down to
 * the next reward and claims today's. An installer gathers the card parts into DailyRewardParts
 * and binds the controller, whose Initialize sends the first query. A reply enters DataRecieved,
 * which refills the cards, may start a countdown that ends in another query, and may open the
 * panel. The flags queryRunning and claimRunning keep one request of each kind in flight, and
 * progress reaches 1 on a reply or an error. DailyRewardView holds the panel's carousel, built on
 * first use.
 */
#include "hub/dailyreward/DailyReward.h"

#include <algorithm>
#include <cstdio>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/ScrollRect.h"
#include "hub/CheckDependencies.h"
#include "hub/MenuCarousel.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/PurchaseScheme.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"DailyRewardController"};
using Ids = CommonDefinitions::CustomSignalIDs;

// Searches below root, leaving out root itself. The callback cannot stop the walk, so the test of
// found keeps the first match when a name occurs more than once.
engine::GameObject* FindInTree(engine::GameObject& root, std::string_view name) {
  engine::GameObject* found = nullptr;
  root.ForEachInTree(
      [&](engine::GameObject& g) {
        if (!found && &g != &root && g.name() == name) found = &g;
      },
      true);
  return found;
}
}  // namespace

// ---- card parts ----

std::optional<RewardDayView> RewardDayView::Find(engine::GameObject& card, std::string* missing) {
  // Gives up at the first missing part and passes its name out through missing, which CardViews
  // puts into its error message.
  auto fail = [missing](const char* what) -> std::optional<RewardDayView> {
    if (missing) *missing = what;
    return std::nullopt;
  };
  RewardDayView view;
  view.CardContainerCanvasGroup = card.GetComponent<engine::CanvasGroup>();
  if (!view.CardContainerCanvasGroup) return fail("CardContainerCanvasGroup");
  engine::GameObject* button = FindInTree(card, "RewardDayActionButton_Button");
  if (!button || !button->GetComponent<engine::Button>()) return fail("RewardDayActionButton_Button");
  view.ActionButton = button->GetComponent<engine::Button>();
  engine::GameObject* text = FindInTree(*button, "RewardDayActionButton_Text");
  if (!text || !text->GetComponent<LocalizedTextBase>()) return fail("RewardDayActionButton_Text");
  view.ActionButtonText = text->GetComponent<LocalizedTextBase>();
  // The one optional part: without it StartCountdown writes the time into the button's own text.
  if (engine::GameObject* countdown = FindInTree(*button, "RewardDayCountdown_Text"))
    view.CountdownText = countdown->GetComponent<engine::Text>();
  engine::GameObject* lost = FindInTree(card, "RewardDayLostFilter_Image");
  if (!lost) return fail("RewardDayLostFilter_Image");
  view.RewardLostFilterImage = lost;
  engine::GameObject* rewards = FindInTree(card, "RewardDayRewards_Text");
  if (!rewards || !rewards->GetComponent<engine::Text>()) return fail("RewardDayRewards_Text");
  view.RewardDayRewardsText = rewards->GetComponent<engine::Text>();
  return view;
}

// ---- controller ----

void DailyRewardController::Inject(const engine::Resolver& r) {
  r.Required(parts, playfabManager, circleWaitController);
  r.Optional(popupManager, localizationService);
  energyBalanceRecieved = r.Resolve<CustomSignal>(Ids::EnergyBalanceRecieved);
  currenciesBalanceRecieved = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceRecieved);
  playSound = r.TryResolve<CustomSignal>("PlaySound");
}

void DailyRewardController::Initialize() {
  // Should registering call UpdateText at once, shownDays is still empty and no card is touched.
  if (localizationService) localizationService->RegisterLocalizedText(*this, *this, "DailyRewardController");
  Query(parts->offerAtFirstQuery);
}

// Rebuilds only the reward texts, because they are composed here from several localized lines;
// shownDays keeps the days of the last reply for this purpose.
void DailyRewardController::UpdateText() {
  const std::size_t count = parts ? std::min(shownDays.size(), parts->cards.size()) : 0;
  for (std::size_t i = 0; i < count; ++i) FillRewards(parts->cards[i], shownDays[i]);
}

bool DailyRewardController::IsPanelShown() const {
  return parts && parts->panel && parts->panel->activeSelf();
}

// Hours are not wrapped into days: 3661 gives "01:01:01" and 90061 gives "25:01:01". Negative
// input is shown as zero.
std::string DailyRewardController::FormatCountdown(long long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

void DailyRewardController::UpdateViews() { Query(true); }

// Sends the calendar request; offer says whether the panel may open on the reply if today's reward
// is still unclaimed.
void DailyRewardController::Query(bool offer) {
  if (!playfabManager || !circleWaitController) return;
  // One query at a time: a countdown's end and a scene's request that meet ask once.
  if (queryRunning) {
    // The requests are merged: if a silent first query is running when UpdateViews asks with true,
    // its reply may open the panel. An offer once asked for is not withdrawn by a later false.
    offerOnReply_ = offerOnReply_ || offer;
    return;
  }
  offerOnReply_ = offer;
  queryRunning = true;
  progress = 0;
  circleWaitController->StartWaiting("DailyRewardController::UpdateViews");
  playfabManager->GetDailyRewardData(
      Bind(this, &DailyRewardController::DataRecieved),
      Bind(this, [](DailyRewardController* self, const PlayfabCommunicationError& error) {
        // An error leaves the cards as the last reply filled them; clearing the flag lets the next
        // UpdateViews ask again.
        self->queryRunning = false;
        self->circleWaitController->StopWaiting(
            "DailyRewardController::UpdateViews::GetDailyRewardData::Error");
        kLog.Error("UpdateViews error on recieving daily reward data. " + error.ErrorMessageKey());
        // The reward is not needed to play: the scene does not wait for it.
        self->progress = 1;
      }));
}

void DailyRewardController::DataRecieved(const DailyRewardDataResult& result) {
  queryRunning = false;
  wasRewardRecievedToday = result.wasRewardRecievedToday;
  // The old countdown would go on writing its time over the refilled cards and would send a query
  // of its own, so it ends before the cards are touched.
  if (countdown) StopRoutine(countdown);
  bool counting = false;
  // The shorter of the two lists decides: 9 days on 7 cards fill 7 and log a warning, and 5 days
  // leave the last 2 cards as they were.
  const std::size_t count = std::min(result.dailyRewards.size(), parts ? parts->cards.size() : 0);
  shownDays.assign(result.dailyRewards.begin(),
                   result.dailyRewards.begin() + static_cast<std::ptrdiff_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const DailyRewardModel& day = result.dailyRewards[i];
    FillCard(parts->cards[i], day);
    // Without a day marked as today's, the index keeps its earlier value.
    if (day.isTodaysReward) currentDailyRewardViewIndex = static_cast<int>(i);
    // The same conditions under which FillCard leaves the button text empty. Only the first such
    // card counts down, since the controller keeps a single routine to stop.
    if (!day.isTodaysReward && !day.wasRewardRecieved && !day.wasRewardLost && day.daysUntilThisReward == 1 &&
        !counting) {
      counting = true;
      // Milliseconds become whole seconds: 90500 gives 90, while 999 gives 0 and is treated as
      // already elapsed.
      StartCountdown(parts->cards[i], day.timeUntilThisReward / 1000);
    }
  }
  if (result.dailyRewards.size() > count)
    kLog.Warning("UpdateViews the calendar has {0} days, {1} are shown", result.dailyRewards.size(), count);
  // Comes after the loop because ShowPanel scrolls to the index of today's card found there.
  if (!wasRewardRecievedToday && offerOnReply_) ShowPanel();
  progress = 1;
  circleWaitController->StopWaiting("DailyRewardController::UpdateViews::GetDailyRewardData::Handler");
}

// Without a localization service the line is the bare key, and the count is not shown.
std::string DailyRewardController::RewardLine(const char* key, int count) {
  const LocalizedMessage message(key, {std::to_string(count)});
  return (localizationService ? localizationService->GetLocalizedText(message) : std::string(key)) + "\n";
}

void DailyRewardController::SetButtonKey(RewardDayView& card, const std::string& key) {
  if (auto* text = card.ActionButtonText.Get()) text->UpdateText(key + "|Bold");
}

// Ends the text with one line break for each of three possible rewards, so cards with fewer
// rewards keep the same height. With only soft currency, one line is written, left drops to 2 and
// two more breaks follow; amounts of zero or less take no line.
void DailyRewardController::FillRewards(RewardDayView& card, const DailyRewardModel& day) {
  std::string rewards;
  int left = 3;
  auto line = [&](const char* key, int amount) {
    if (amount <= 0) return;
    rewards += RewardLine(key, amount);
    --left;
  };
  line(HardCurrencyRewardTextKey, day.hardCurrencyCount);
  line(SoftCurrencyRewardTextKey, day.softCurrencyCount);
  line(EnergyCurrencyRewardTextKey, day.energyCurrencyCount);
  rewards.append(static_cast<std::size_t>(std::max(0, left)), '\n');
  if (auto* text = card.RewardDayRewardsText.Get()) text->SetText(rewards);
}

// Cards are reused for every reply, so the state of the previous one is undone first: filter,
// listeners, sprite, texts and alpha. Without removing the listeners, each refill would add
// another claim handler to the button.
void DailyRewardController::FillCard(RewardDayView& card, const DailyRewardModel& day) {
  if (card.RewardLostFilterImage) card.RewardLostFilterImage->SetActive(false);
  engine::Button* button = card.ActionButton.Get();
  if (button) {
    button->onClick.RemoveAllListeners();
    button->SetInteractable(false);
    if (auto* image = button->GetComponent<engine::Image>(); image && parts->sprites.Active)
      image->SetSprite(parts->sprites.Active);
  }
  if (auto* text = card.ActionButtonText.Get()) {
    text->SetText("");
    // StartCountdown may have disabled this text in favour of the separate countdown text.
    text->SetEnabled(true);
  }
  if (auto* countdown = card.CountdownText.Get()) countdown->SetText("");
  if (auto* group = card.CardContainerCanvasGroup.Get()) group->SetAlpha(1);
  FillRewards(card, day);

  // Today's card is tested first, so a reward claimed today stays fully opaque, while one claimed
  // on an earlier day is faded to half. Only today's unclaimed card gets a handler and can be
  // pressed.
  if (day.isTodaysReward && !day.wasRewardRecieved) {
    if (button) {
      button->SetInteractable(true);
      button->onClick.AddListener(Bind(this, &DailyRewardController::ClaimRewardButtonActiveHandler));
    }
    SetButtonKey(card, RecieveRewardTextKey);
  } else if (day.isTodaysReward) {
    SetButtonKey(card, RewardClaimedTextKey);
  } else if (day.wasRewardRecieved) {
    SetButtonKey(card, RewardClaimedTextKey);
    if (auto* group = card.CardContainerCanvasGroup.Get()) group->SetAlpha(0.5f);
  } else if (day.wasRewardLost) {
    if (button)
      if (auto* image = button->GetComponent<engine::Image>(); image && parts->sprites.NotActive)
        image->SetSprite(parts->sprites.NotActive);
    SetButtonKey(card, RewardLostTextKey);
    if (card.RewardLostFilterImage) card.RewardLostFilterImage->SetActive(true);
  } else if (day.daysUntilThisReward != 1) {
    // The number becomes part of the key: for 3 days the string passed on by SetButtonKey ends in
    // "3|Bold".
    SetButtonKey(card, RemainingDaysCountTextKeyTemplate + std::to_string(day.daysUntilThisReward));
  }
  // The next day's card: its countdown is started by the caller.
}

// Shows the time in the separate text if the card has one, disabling the button's text so that the
// two do not overlap; otherwise the button's text carries it.
void DailyRewardController::StartCountdown(RewardDayView& card, long long seconds) {
  engine::Text* shown = card.ActionButtonText.Get();
  if (auto* countdown = card.CountdownText.Get()) {
    if (shown) shown->SetEnabled(false);
    shown = countdown;
  }
  if (seconds <= 0) {
    // The backend still says the day is to come: ask again later, later each time.
    const double wait = requeryWait;
    // The current wait was copied before doubling, so delays run w, 2w, 4w up to the maximum,
    // keeping a reply that stays at zero from causing a rapid series of queries.
    requeryWait = std::min(requeryWait * 2, kMaxRequeryWaitSeconds);
    if (shown) shown->SetText(FormatCountdown(0));
    countdown = StartRoutine(RequeryAfter(this, wait));
    return;
  }
  // A positive time ends the series of repeated queries, so the next one starts from the shortest
  // wait again.
  requeryWait = kMinRequeryWaitSeconds;
  countdown = StartRoutine(Countdown(this, engine::Ref<engine::Text>(shown), seconds));
}

// Three seconds show as 00:00:03, 00:00:02 and 00:00:01, then the calendar is queried and the
// panel may be offered. The text is tested on every round, since it may be gone after a wait; the
// count continues without it.
engine::Routine DailyRewardController::Countdown(DailyRewardController* self, engine::Ref<engine::Text> text,
                                                 long long seconds) {
  for (long long left = seconds; left > 0; --left) {
    if (text) text->SetText(FormatCountdown(left));
    co_await engine::WaitForSecondsRealtime(1);
  }
  self->UpdateViews();
}

engine::Routine DailyRewardController::RequeryAfter(DailyRewardController* self, double seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  self->UpdateViews();
}

void DailyRewardController::ShowPanel() {
  if (!parts || !parts->panel) return;
  // The panel is activated before its calendar starts, and HidePanel goes the other way round, so
  // the carousel is switched on and off while the panel is active.
  parts->panel->SetActive(true);
  if (auto* view = parts->view.Get()) view->ShowCalendar(currentDailyRewardViewIndex);
}

void DailyRewardController::HidePanel() {
  if (!parts || !parts->panel) return;
  if (auto* view = parts->view.Get()) view->HideCalendar();
  parts->panel->SetActive(false);
}

// ---- calendar ----

void RewardDayTileView::Start() {
  if (!rect) rect = GetComponent<engine::RectTransform>();
  if (!rect) CustomLogger::LogError("RewardDayTileView", "Start 'rectTransform' is null!");
}

void RewardDayTileView::SetElementPosition(engine::Vector2 p) {
  // Writes only a changed value, so repeated calls with the same position leave the rectangle
  // untouched.
  if (rect && !(rect->anchoredPosition() == p)) rect->SetAnchoredPosition(p);
}

void RewardDayTileView::SetElementSize(engine::Vector2 s) {
  if (rect && !(rect->sizeDelta() == s)) rect->SetSizeDelta(s);
}

engine::Vector2 RewardDayTileView::GetElementPosition() {
  return rect ? rect->anchoredPosition() : engine::Vector2{};
}

engine::Vector2 RewardDayTileView::GetElementSize() {
  // Reads the resulting width and height, not the sizeDelta that SetElementSize writes; the two
  // need not be equal.
  return rect ? engine::Vector2{rect->rect().width, rect->rect().height} : engine::Vector2{};
}

void DailyRewardView::Inject(const engine::Resolver& r) { playSound = r.TryResolve<CustomSignal>("PlaySound"); }

SnapScrollController* DailyRewardView::Carousel() {
  // An existing builder means that building was already attempted, so a null carousel_ is returned
  // without another try. When a reference is missing no builder is made, and a later call checks
  // again.
  if (builder_) return carousel_;
  constexpr Log kCarouselLog{"DailyRewardSnapScrollInstaller"};
  if (!ReferencesSet(kCarouselLog, {{"snapScrollElementsContentRect", content}, {"scrollRect", scrollRect}}))
    return nullptr;
  builder_ = std::make_unique<SnapScrollBuilder>(this, "DailyRewardSnapScrollController", scrollRect.Get(),
                                                 content.Get());
  if (SnapScrollBuilder* b = builder_->AddMagnetizeModule())
    if ((b = b->AddManualMovingModule())) b->AddGameObjectDisablerModule(snapScrollRectTransform.Get());
  // The signal pointer is captured here, so Inject has to run before the first call for the tile
  // change to be heard.
  carousel_ = StartMenuCarousel(*builder_, *scrollRect, spacing, sizeScaleModifier, playSound);
  return carousel_;
}

void DailyRewardView::Start() { Carousel(); }

void DailyRewardView::Update() {
  if (carousel_) carousel_->ScrollingUpdate();
}

void DailyRewardView::ManualScrolling(bool state) {
  if (carousel_) carousel_->ManualScrolling(state);
}

void DailyRewardView::ShowCalendar(int index) {
  // Builds the carousel if needed, since the calendar may be shown before Start has run.
  SnapScrollController* carousel = Carousel();
  if (!carousel) return;
  carousel->EnableSnapScroll();
  StartRoutine(GlideTo(this, index));
}

void DailyRewardView::HideCalendar() {
  if (carousel_) carousel_->DisableSnapScroll();
}

engine::Routine DailyRewardView::GlideTo(DailyRewardView* self, int index) {
  // Lets a frame pass after the carousel is enabled before asking it to move to the card.
  co_await engine::NextFrame();
  if (self->carousel_) self->carousel_->OnClickLayoutElement(index);
}

void DailyRewardController::ClaimRewardButtonActiveHandler() {
  // A second press before the answer claims nothing more.
  if (claimRunning) return;
  claimRunning = true;
  // Both services are used unchecked: FillCard attaches this handler while a reply is handled, and
  // Query sends nothing unless both are present.
  circleWaitController->StartWaiting("DailyRewardController::ClaimRewardButtonActiveHandler");
  if (playSound) playSound->Invoke({std::string("DefaultClickSound")});
  playfabManager->ClaimDailyReward(
      Bind(this,
           [](DailyRewardController* self, const ClaimRewardResult& result) {
             self->claimRunning = false;
             self->circleWaitController->StopWaiting("DailyRewardController::ClaimDailyReward::Handler");
             // Tests that a balance is present, not that it is above zero, so a balance of 0 is
             // announced too.
             if (result.energyCurrencyCount && self->energyBalanceRecieved)
               self->energyBalanceRecieved->Invoke({*result.energyCurrencyCount});
             // Listeners receive the values by position: soft currency first, then hard.
             if (self->currenciesBalanceRecieved)
               self->currenciesBalanceRecieved->Invoke({result.softCurrencyCount, result.hardCurrencyCount});
             kLog.Message("ClaimRewardButtonActiveHandler result recieved");
             self->HidePanel();
           }),
      Bind(this, [](DailyRewardController* self, const PlayfabCommunicationError& error) {
        self->claimRunning = false;
        ShowInfoPopupWithKey(self->popupManager, error.ErrorMessageKey());
        self->circleWaitController->StopWaiting("DailyRewardController::ClaimDailyReward::Error");
        kLog.Warning("ClaimRewardButtonActiveHandler cannot recieve daily reward. Error: " +
                     error.ErrorMessageKey());
        self->HidePanel();
      }));
}

// ---- installers ----

namespace {

// The card records of `cards`, or nothing (logged) when one lacks a part.
std::optional<std::vector<RewardDayView>> CardViews(const std::vector<engine::GameObject*>& cards,
                                                    const Log& log) {
  // All or nothing: skipping an incomplete card would shift the later ones, and card i has to show
  // day i.
  std::vector<RewardDayView> views;
  for (engine::GameObject* card : cards) {
    std::string missing;
    auto view = card ? RewardDayView::Find(*card, &missing) : std::nullopt;
    if (!view) {
      log.Error("GetDailyRewardView {0} has no '{1}'!", card ? card->name() : std::string("<none>"), missing);
      return std::nullopt;
    }
    views.push_back(*view);
  }
  return views;
}

// Gathers what the controller needs into one bound object, then binds the controller to be created
// without waiting for a request. A panel without a DailyRewardView still works, only without the
// carousel.
void BindController(engine::Container& c, std::vector<RewardDayView> views,
                    DailyRewardButtonSpritesModel sprites, engine::GameObject* panel, bool offerAtFirstQuery) {
  auto parts = std::make_unique<DailyRewardParts>();
  parts->cards = std::move(views);
  parts->sprites = std::move(sprites);
  parts->panel = panel;
  if (auto* view = panel ? panel->GetComponent<DailyRewardView>() : nullptr) {
    parts->view = view;
    // The view is a component of the scene and not made by the container, so its injection has to
    // be requested.
    c.QueueForInject(*view);
  }
  parts->offerAtFirstQuery = offerAtFirstQuery;
  c.Bind<DailyRewardParts>().FromInstance(std::move(parts)).AsSingle();
  c.Bind<DailyRewardController>().AsSingle().NonLazy();
}

}  // namespace

bool DailyRewardInstaller::CheckDependencies() {
  constexpr Log log{"DailyRewardInstaller"};
  // InstallBindings uses the content without a null test and relies on this check; the children
  // become the cards in their order.
  if (!DailyRewardContent || DailyRewardContent->childCount() != 7) {
    log.Error("CheckDependencies 'DailyRewardContent.childCount' is not equal 7!");
    return false;
  }
  if (!DailyRewardPanel) {
    log.Warning("CheckDependencies 'DailyRewardPanel' is null!");
    return false;
  }
  return true;
}

void DailyRewardInstaller::InstallBindings(engine::Container& c) {
  std::vector<engine::GameObject*> cards;
  for (std::size_t i = 0; i < DailyRewardContent->childCount(); ++i)
    cards.push_back(DailyRewardContent->GetChild(i));
  auto views = CardViews(cards, Log{"DailyRewardInstaller"});
  if (!views) return;
  // The final true lets the first query open the panel by itself; DailyRewardCBInstaller passes
  // false, so there the panel waits for a call to UpdateViews.
  BindController(c, std::move(*views), {RewardDayActiveButtonSprite, RewardDayNotActiveButtonSprite},
                 DailyRewardPanel.Get(), true);
}

bool DailyRewardCBInstaller::CheckDependencies() {
  constexpr Log log{"DailyRewardCBInstaller"};
  if (DailyRewardContainers.size() != 7) {
    log.Error("CheckDependencies 'DailyRewardContainers' is not equal 7!");
    return false;
  }
  if (!DailyRewardPanel) {
    log.Warning("CheckDependencies 'DailyRewardPanel' is null!");
    return false;
  }
  return true;
}

void DailyRewardCBInstaller::InstallBindings(engine::Container& c) {
  std::vector<engine::GameObject*> cards;
  for (auto& card : DailyRewardContainers) cards.push_back(card.Get());
  auto views = CardViews(cards, Log{"DailyRewardCBInstaller"});
  if (!views) return;
  BindController(c, std::move(*views), {RewardDayActiveButtonSprite, RewardDayNotActiveButtonSprite},
                 DailyRewardPanel.Get(), false);
}

}  // namespace tickle
