/*
 * Filters the service's events by ad unit and reduces them to one result per rewarded show, with
 * current_ holding the running one. ShowAd fills it and OnDisplayed marks it; a reward, a hidden
 * event, a display failure or the timeout then ends it through EndShow. The hidden event, the
 * display failure and the timeout also request the next ad.
 */
#include "online/ads/RewardedAdController.h"

#include <algorithm>

#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/text/Format.h"

namespace tickle {

namespace {
constexpr Log kLog{"RewardedAdController"};
constexpr Log kServiceLog{"AdsService"};
}  // namespace

RewardedAdController::RewardedAdController()
    : AdFormatController({.title = "RewardedAdController",
                          .unitSetting = kAdUnitSetting,
                          .defaultUnit = "rewarded",
                          .startsLoading = "Rewarded ad starts loading"}) {}

RewardedAdController::~RewardedAdController() = default;

// The handlers pass events on unfiltered, and the methods they call compare the unit. The lambdas
// capture this, so the subscriptions must not outlive the controller.
void RewardedAdController::Register(services::ads::AdService& s,
                                    std::vector<engine::Subscription>& handlers) {
  handlers.push_back(
      s.OnRewardedAdLoaded.Subscribe([this](const std::string& unit, const auto&) { OnLoaded(unit); }));
  handlers.push_back(s.OnRewardedAdLoadFailed.Subscribe(
      [this](const std::string& unit, const services::ads::ErrorInfo& e) { OnLoadFailed(unit, e); }));
  handlers.push_back(s.OnRewardedAdDisplayed.Subscribe(
      [this](const std::string& unit, const services::ads::AdInfo& info) { OnDisplayed(unit, info); }));
  handlers.push_back(s.OnRewardedAdFailedToDisplay.Subscribe(
      [this](const std::string& unit, const services::ads::ErrorInfo& e, const auto&) {
        OnFailedToDisplay(unit, e);
      }));
  handlers.push_back(
      s.OnRewardedAdHidden.Subscribe([this](const std::string& unit, const auto&) { OnHidden(unit); }));
  handlers.push_back(s.OnRewardedAdReceivedReward.Subscribe(
      [this](const std::string& unit, const auto&, const services::ads::AdInfo& info) {
        OnReward(unit, info);
      }));
}

bool RewardedAdController::GetIsAdReady() const { return Service() && Service()->IsRewardedAdReady(Unit()); }

void RewardedAdController::ShowAd(ShowEnded onShowEnded, std::optional<std::string> placement) {
  if (RefuseShow(current_.has_value(), "ShowAd", "a rewarded ad is already showing")) {
    if (onShowEnded) onShowEnded(AdShowResult::FailedToDisplay);
    return;
  }
  // A missing placement is stored as "", so an event whose AdInfo carries an empty placement still
  // matches in OnDisplayed and OnReward. The service itself is handed the original optional.
  current_ = Show{std::move(onShowEnded), placement.value_or(""), false};
  DisplayTimeout().Arm([this] {
    kLog.Warning("Rewarded ad was not displayed in time");
    EndShow(AdShowResult::FailedToDisplay);
    LoadRewardedAd();
  });
  Service()->ShowRewardedAd(Unit(), std::move(placement));
}

// Does nothing when no show is running, so whichever ending comes first decides the result.
void RewardedAdController::EndShow(AdShowResult result) {
  if (!current_) return;
  DisplayTimeout().Disarm();
  // The callback is taken out before reset destroys the Show that holds it, and it runs last, so
  // it may call ShowAd again and find current_ empty.
  ShowEnded onEnded = std::move(current_->onEnded);
  current_.reset();
  if (onEnded) onEnded(result);
}

void RewardedAdController::OnLoaded(const std::string& unit) {
  if (unit != Unit()) return;
  Loader().OnLoaded();
  kLog.Warning("Rewarded ad is ready");
  kServiceLog.Message("onRewardedVideoLoaded");
}

void RewardedAdController::OnLoadFailed(const std::string& unit, const services::ads::ErrorInfo& error) {
  if (unit != Unit()) return;
  // The delay is read before ScheduleReload, so the message names the wait for the retry set up
  // just below: 2 seconds after a first failure, 4 after a second in a row.
  kLog.Warning("Rewarded ad failed to load: {0}; next try in {1} seconds", error.message,
               engine::ToText(Loader().NextReloadDelay()));
  kServiceLog.Warning("onRewardedVideoFailedToLoad");
  Loader().ScheduleReload();
}

void RewardedAdController::OnDisplayed(const std::string& unit, const services::ads::AdInfo& info) {
  // The placement must match too. If a "coinsBoost" show timed out and "rewardEnergy1" is now
  // waiting, a late display event for "coinsBoost" neither marks the new show nor stops its
  // timeout.
  if (unit != Unit() || !current_ || info.placement != current_->placement) return;
  current_->displayed = true;
  DisplayTimeout().Disarm();
}

void RewardedAdController::OnFailedToDisplay(const std::string& unit, const services::ads::ErrorInfo& error) {
  if (unit != Unit()) return;
  kLog.Warning("Rewarded ad failed to display: {0}", error.message);
  EndShow(AdShowResult::FailedToDisplay);
  LoadRewardedAd();
}

void RewardedAdController::OnHidden(const std::string& unit) {
  if (unit != Unit()) return;
  // NotRewarded counts only if no reward came first. After OnReward has ended the show, current_
  // is empty and this call changes nothing, but the reload below is still requested.
  EndShow(AdShowResult::NotRewarded);
  LoadRewardedAd();
}

void RewardedAdController::OnReward(const std::string& unit, const services::ads::AdInfo& info) {
  // The displayed test covers what the placement cannot. When one "coinsBoost" show is hidden and
  // a second is waiting to appear, a late reward from the first has the right unit and placement
  // but finds displayed false, so it is ignored.
  if (unit != Unit() || !current_ || !current_->displayed || info.placement != current_->placement) {
    kLog.Warning("A reward for placement '{0}' ignored, cuz its show has already ended!", info.placement);
    return;
  }
  // The show ends at the reward without waiting for the hidden event, so IsShowing is false from
  // here on. The next load is left to OnHidden.
  EndShow(AdShowResult::Rewarded);
  kServiceLog.Message("onRewardedVideoShown");
}

void RewardedAdController::onRewardedVideoShowFailed() { kServiceLog.Warning("onRewardedVideoShowFailed"); }
void RewardedAdController::onRewardedVideoFinished(double amount, const std::string& name) {
  kServiceLog.Message("onRewardedVideoFinished with amount {0} {1}", engine::ToText(amount), name);
}
void RewardedAdController::onRewardedVideoClosed(bool) { kServiceLog.Message("onRewardedVideoClosed"); }
void RewardedAdController::onRewardedVideoExpired() { kServiceLog.Warning("onRewardedVideoExpired"); }
void RewardedAdController::onRewardedVideoClicked() { kServiceLog.Message("onRewardedVideoClicked"); }

}  // namespace tickle
