/*
 * Acts as an ad network inside the application: it loads and shows rewarded and interstitial ads
 * whose outcomes come from settings or scripted queues. Load makes a unit ready, and Show uses up
 * that readiness and picks an outcome; their events are posted to queue_ and so arrive after the
 * call. A displayed ad gets a full-screen card, which the ticker counts down, EndCard opens for
 * closing and CloseShownAd removes. shown_ describes the ad on the card, while the flags of each
 * unit track loading, ready and showing.
 */
#include "services/ads/AdService.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace services::ads {

namespace {

// The match is exact. An unknown word gives no value, so FromSettings keeps the default or leaves
// the placement without an entry.
std::optional<ShowOutcome> ParseShow(const std::string& s) {
  if (s == "reward") return ShowOutcome::Reward;
  if (s == "closed") return ShowOutcome::ClosedWithoutReward;
  if (s == "failedToShow") return ShowOutcome::FailedToShow;
  if (s == "lateReward") return ShowOutcome::LateReward;
  if (s == "noAnswer") return ShowOutcome::NoAnswer;
  return std::nullopt;
}

// FromSettings looks up a setting of its own for these placements, such as
// "ads.showOutcome.coinsBoost". Any other placement uses the general outcome unless a show is
// scripted for it.
constexpr const char* kPlacements[] = {"coinsBoost", "rewardCrystals3", "rewardEnergy1"};

// Over every canvas of the game, as an ad network's own screen is.
constexpr int kCardSortingOrder = 30000;

// Runs the card's clock every frame.
class AdCardTicker : public engine::Component {
 public:
  std::function<void()> tick;
  void Update() override {
    if (tick) tick();
  }
};

// The anchor also serves as the pivot, so the position is the distance between the same point of
// parent and element. The close button uses {1, 1} with {-40, -40}: its top right corner lies 40
// units inside that of the card.
engine::RectTransform& Place(engine::GameObject& parent, std::string name, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform& rt = engine::CreateUIObject(parent, std::move(name));
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot(anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

engine::Text& Caption(engine::RectTransform& rt, std::string text, int size) {
  auto& t = rt.gameObject().AddComponent<engine::Text>();
  t.SetText(std::move(text));
  t.SetFontSize(size);
  t.SetColor(engine::Color::white());
  t.SetAlignment(engine::TextAnchor::MiddleCenter);
  // Captions stay out of hit testing, so the cross on the close button leaves the touch to the
  // button's own image.
  t.SetRaycastTarget(false);
  return t;
}

}  // namespace

AdsConfig AdsConfig::FromSettings() {
  auto& s = engine::Settings::Get();
  AdsConfig c;
  // Only the exact word "failed" makes loads fail; any other value counts as loaded.
  c.loadOutcome =
      s.GetString("ads.loadOutcome", "loaded") == "failed" ? LoadOutcome::LoadFailed : LoadOutcome::Loaded;
  if (auto o = ParseShow(s.GetString("ads.showOutcome", "reward"))) c.showOutcome = *o;
  for (const char* p : kPlacements)
    if (auto o = ParseShow(s.GetString(std::string("ads.showOutcome.") + p))) c.placementOutcomes[p] = *o;
  c.clickOnShow = s.GetBool("ads.clickOnShow", false);
  // Out-of-range values are pulled to the nearest limit: 90 becomes 60 and -5 becomes 0. With 0
  // the card can be closed from its first tick.
  c.showSeconds = std::clamp(s.GetDouble("ads.seconds", c.showSeconds), 0.0, 60.0);
  return c;
}

AdService::AdService(AdsConfig config) : config_(std::move(config)) {}

AdService::~AdService() {
  // With no card, or with the engine already gone, there is nothing to destroy.
  if (!card_ || !engine::Engine::Current()) return;
  // The card goes at the end of the frame; until then nothing on it may reach this service.
  if (auto* ticker = card_->GetComponent<AdCardTicker>()) ticker->tick = nullptr;
  // Deactivating the card also keeps its close button from being pressed, whose listener holds a
  // pointer to this service.
  card_->SetActive(false);
  engine::Destroy(card_.Get());
}

// Both parts are needed, as the card object can be gone while shown_ is still set. A show with the
// NoAnswer outcome opens no card and does not count here, although its unit stays marked as
// showing.
bool AdService::IsShowingAd() const { return shown_.has_value() && card_; }

void AdService::OpenCard(Format format, const std::string& adUnitId, const AdInfo& info, ShowOutcome outcome) {
  // One card at a time: one still up is closed first, as its ad ended.
  if (shown_) {
    // CloseShownAd ignores an ad that has not ended, so the flag is set first. EndCard is bypassed
    // and fires no reward for the ad being replaced.
    shown_->ended = true;
    CloseShownAd();
  }
  shown_ = Shown{format, adUnitId, info, outcome};
  // Closed by the viewer before its end: nothing to wait for, nothing earned.
  const double seconds = outcome == ShowOutcome::ClosedWithoutReward ? 0 : config_.showSeconds;
  // Unscaled time keeps the countdown running while the game is paused with a time scale of 0.
  const double endsAt = engine::Time().unscaledTime + seconds;

  engine::RectTransform& root = engine::CreateUIRoot("AdCard");
  engine::GameObject& card = root.gameObject();
  // The card has to outlive a scene change, or the ad would vanish without its hidden event.
  engine::Scenes().DontDestroyOnLoad(card);
  auto& scaler = card.AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1920, 1080});
  // Expand keeps the whole 1920 x 1080 area visible at other aspect ratios, so the texts are not
  // cut off.
  scaler.SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  card.AddComponent<engine::Canvas>().SetSortingOrder(kCardSortingOrder);
  card.AddComponent<engine::GraphicRaycaster>();
  // Buttons need an event system to receive touches. One is added when none is current, and it
  // then goes away with the card.
  if (!engine::EventSystem::current()) card.AddComponent<engine::EventSystem>();
  // The backdrop takes every touch: the game under the ad is not played meanwhile.
  engine::RectTransform& backdrop = engine::CreateUIObject(card, "AdBackdrop");
  backdrop.SetAnchors({0, 0}, {1, 1});
  backdrop.SetSizeDelta({0, 0});
  backdrop.gameObject().AddComponent<engine::Image>().SetColor({0.07f, 0.07f, 0.1f, 1});
  Caption(Place(card, "AdTitle", {0.5f, 0.5f}, {0, 120}, {1400, 140}), "Advertisement", 96);
  Caption(Place(card, "AdNetwork", {0.5f, 0.5f}, {0, 10}, {1400, 80}), "An ad of the stand-in network", 44);
  cardCountdown_ = &Caption(Place(card, "AdCountdown", {0.5f, 0.5f}, {0, -120}, {1400, 90}), "", 52);
  engine::RectTransform& close = Place(card, "AdCloseButton", {1, 1}, {-40, -40}, {140, 140});
  close.gameObject().AddComponent<engine::Image>().SetColor({0.85f, 0.85f, 0.9f, 1});
  close.gameObject().AddComponent<engine::Button>().onClick.AddListener([this] { CloseShownAd(); });
  engine::RectTransform& cross = engine::CreateUIObject(close.gameObject(), "Caption");
  cross.SetAnchors({0, 0}, {1, 1});
  cross.SetSizeDelta({0, 0});
  Caption(cross, "X", 64).SetColor({0.1f, 0.1f, 0.15f, 1});
  // The button stays hidden until EndCard, and CloseShownAd also refuses to close before the end.
  close.gameObject().SetActive(false);
  card_ = &card;
  cardClose_ = &close.gameObject();

  auto& ticker = card.AddComponent<AdCardTicker>();
  const bool rewarded = format == Format::Rewarded;
  // The remaining time is rounded up: 4.2 seconds left reads "Reward in 5 s", and the text does
  // not reach 0 while time remains. Once nothing is left EndCard runs, and the ended flag turns
  // later ticks into no-ops.
  ticker.tick = [this, endsAt, rewarded] {
    if (!shown_ || shown_->ended) return;
    const double left = endsAt - engine::Time().unscaledTime;
    if (left > 0) {
      if (auto* t = cardCountdown_.Get())
        t->SetText((rewarded ? "Reward in " : "Ends in ") + std::to_string(static_cast<int>(std::ceil(left))) +
                   " s");
      return;
    }
    EndCard();
  };
}

// Ends the ad but leaves the card up; the viewer closes it with the button that appears here. The
// reward is for rewarded ads with the Reward outcome, so an interstitial with that outcome earns
// nothing.
void AdService::EndCard() {
  if (!shown_ || shown_->ended) return;
  shown_->ended = true;
  const bool rewarded = shown_->format == Format::Rewarded;
  const bool earned = rewarded && shown_->outcome == ShowOutcome::Reward;
  if (auto* t = cardCountdown_.Get()) t->SetText(earned ? "Reward earned" : "");
  if (auto* close = cardClose_.Get()) close->SetActive(true);
  // This reward comes before the hidden event, while the card is still up. LateReward reverses
  // that order in CloseShownAd.
  if (earned) OnRewardedAdReceivedReward.Fire(shown_->adUnitId, Reward{}, shown_->info);
}

void AdService::CloseShownAd() {
  if (!shown_ || !shown_->ended) return;
  // A copy is taken because shown_ is reset before the events go out, yet they still need the
  // unit, the info and the outcome.
  const Shown shown = *shown_;
  shown_.reset();
  if (card_) engine::Destroy(card_.Get());
  card_ = nullptr;
  const bool rewarded = shown.format == Format::Rewarded;
  // Cleared before the hidden event, so a handler that loads or shows the unit again does not find
  // it still marked as showing.
  Units(shown.format)[shown.adUnitId].showing = false;
  (rewarded ? OnRewardedAdHidden : OnInterstitialHidden).Fire(shown.adUnitId, shown.info);
  // The late reward is posted rather than fired, so it arrives after the handlers of the hidden
  // event have returned.
  if (rewarded && shown.outcome == ShowOutcome::LateReward)
    queue_.Post([this, shown] { OnRewardedAdReceivedReward.Fire(shown.adUnitId, Reward{}, shown.info); });
}

void AdService::InitializeSdk() {
  // The call is recorded before any check, so calls_ also lists calls that have no effect.
  calls_.push_back("InitializeSdk");
  if (sdkKey_.empty()) {
    engine::Debug::LogError("AdService: InitializeSdk without an SDK key; the service stays uninitialised");
    return;
  }
  // Without this check a second call during start-up would post a second OnSdkInitialized.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  queue_.Post(
      [this] {
        initializing_ = false;
        initialized_ = true;
        OnSdkInitialized.Fire();
      },
      config_.initializeFrames);
}

void AdService::ScriptShow(const std::string& placement, ShowOutcome outcome) {
  scriptedShows_[placement].push_back(outcome);
}

void AdService::ScriptLoad(LoadOutcome outcome) { scriptedLoads_.push_back(outcome); }

// Scripted outcomes come first, one per show in the order they were added, then the placement's
// setting, then the general one. After a single ScriptShow for "coinsBoost" with NoAnswer, the
// first such show gets NoAnswer and the next one the configured outcome.
ShowOutcome AdService::NextShowOutcome(const std::string& placement) {
  auto& q = scriptedShows_[placement];
  if (!q.empty()) {
    ShowOutcome o = q.front();
    q.pop_front();
    return o;
  }
  auto it = config_.placementOutcomes.find(placement);
  return it == config_.placementOutcomes.end() ? config_.showOutcome : it->second;
}

// Scripted loads form one queue shared by both formats and all units, unlike shows, which are
// scripted per placement.
LoadOutcome AdService::NextLoadOutcome() {
  if (!scriptedLoads_.empty()) {
    LoadOutcome o = scriptedLoads_.front();
    scriptedLoads_.pop_front();
    return o;
  }
  return config_.loadOutcome;
}

void AdService::LoadRewardedAd(const std::string& adUnitId) {
  calls_.push_back("LoadRewardedAd(" + adUnitId + ")");
  Load(Format::Rewarded, adUnitId);
}
void AdService::LoadInterstitial(const std::string& adUnitId) {
  calls_.push_back("LoadInterstitial(" + adUnitId + ")");
  Load(Format::Interstitial, adUnitId);
}
bool AdService::IsRewardedAdReady(const std::string& adUnitId) const {
  // find is used rather than [], so asking about an unknown unit answers false without creating an
  // entry.
  auto it = rewarded_.find(adUnitId);
  return it != rewarded_.end() && it->second.ready;
}
bool AdService::IsInterstitialReady(const std::string& adUnitId) const {
  auto it = interstitial_.find(adUnitId);
  return it != interstitial_.end() && it->second.ready;
}
void AdService::ShowRewardedAd(const std::string& adUnitId, std::optional<std::string> placement) {
  // A missing placement is recorded as an empty string, so the entry ends in ", )".
  calls_.push_back("ShowRewardedAd(" + adUnitId + ", " + placement.value_or("") + ")");
  Show(Format::Rewarded, adUnitId, std::move(placement));
}
void AdService::ShowInterstitial(const std::string& adUnitId, std::optional<std::string> placement) {
  calls_.push_back("ShowInterstitial(" + adUnitId + ", " + placement.value_or("") + ")");
  Show(Format::Interstitial, adUnitId, std::move(placement));
}

void AdService::Load(Format format, const std::string& adUnitId) {
  Unit& unit = Units(format)[adUnitId];
  // A unit that is loading or ready ignores the call, and no event follows from it. A pending load
  // still reports its own result.
  if (unit.loading || unit.ready) return;
  bool rewarded = format == Format::Rewarded;
  if (!initialized_) {
    // The failure is posted, so a handler is not run inside the caller's Load. The loading flag
    // was not set, so the unit can be loaded again after initialisation.
    queue_.Post([this, rewarded, adUnitId] {
      ErrorInfo e{-1, "The ad service is not initialised"};
      (rewarded ? OnRewardedAdLoadFailed : OnInterstitialLoadFailed).Fire(adUnitId, e);
    });
    return;
  }
  unit.loading = true;
  // The outcome is taken at the call, not on completion, so scripted results follow the order of
  // the Load calls.
  LoadOutcome outcome = NextLoadOutcome();
  queue_.Post([this, format, rewarded, adUnitId, outcome] {
    // The unit is looked up again by its id, so no reference has to stay valid until the queued
    // work runs.
    Unit& u = Units(format)[adUnitId];
    u.loading = false;
    if (outcome == LoadOutcome::LoadFailed) {
      ErrorInfo e{204, "No fill"};
      (rewarded ? OnRewardedAdLoadFailed : OnInterstitialLoadFailed).Fire(adUnitId, e);
      return;
    }
    u.ready = true;
    AdInfo info{adUnitId, ""};
    (rewarded ? OnRewardedAdLoaded : OnInterstitialLoaded).Fire(adUnitId, info);
  });
}

void AdService::Show(Format format, const std::string& adUnitId, std::optional<std::string> placement) {
  bool rewarded = format == Format::Rewarded;
  AdInfo info{adUnitId, placement.value_or("")};
  Unit& unit = Units(format)[adUnitId];
  // The outcome is drawn before the readiness check, so a show that fails because no ad is ready
  // still uses up a scripted outcome of its placement.
  ShowOutcome outcome = NextShowOutcome(info.placement);
  if (!unit.ready || unit.showing) {
    queue_.Post([this, rewarded, adUnitId, info] {
      ErrorInfo e{-24, "No ad is ready to show"};
      (rewarded ? OnRewardedAdFailedToDisplay : OnInterstitialFailedToDisplay).Fire(adUnitId, e, info);
    });
    return;
  }
  // The loaded ad is used up even when it then fails to display, so another show needs a new load.
  unit.ready = false;
  if (outcome == ShowOutcome::FailedToShow) {
    queue_.Post([this, rewarded, adUnitId, info] {
      ErrorInfo e{-23, "The ad failed to display"};
      (rewarded ? OnRewardedAdFailedToDisplay : OnInterstitialFailedToDisplay).Fire(adUnitId, e, info);
    });
    return;
  }
  unit.showing = true;
  // No event and no card follow, and showing stays true because CloseShownAd is what clears it.
  // Further shows of this unit then end in the -24 error, even after a new load.
  if (outcome == ShowOutcome::NoAnswer) return;
  bool click = config_.clickOnShow;
  queue_.Post(
      [this, format, rewarded, adUnitId, info, click, outcome] {
        (rewarded ? OnRewardedAdDisplayed : OnInterstitialDisplayed).Fire(adUnitId, info);
        (rewarded ? OnRewardedAdRevenuePaid : OnInterstitialRevenuePaid).Fire(adUnitId, info);
        if (click) (rewarded ? OnRewardedAdClicked : OnInterstitialClicked).Fire(adUnitId, info);
        // The card opens after the displayed, revenue and click events, so its countdown begins
        // once their handlers have returned. If another unit's card is still up, OpenCard closes
        // that one first.
        OpenCard(format, adUnitId, info, outcome);
      },
      1);
}

}  // namespace services::ads
