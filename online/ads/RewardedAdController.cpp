#include "online/ads/RewardedAdController.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/platform/Settings.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "RewardedAdController";
constexpr std::string_view kServiceTitle = "AdsService";
}  // namespace

RewardedAdController::RewardedAdController()
    : rewardedAdUnitId_(engine::Settings::Get().GetString(kAdUnitSetting, "rewarded")) {}

RewardedAdController::~RewardedAdController() = default;

void RewardedAdController::Initialize() {
  service_ = ServiceClients::Ads();
  if (!service_) {
    CustomLogger::LogError(kTitle, "Initialize failed, cuz the ad service is not set up!");
    return;
  }
  // Handlers first: a show asked before the service is up still hears how it ended.
  Register();
  loader_.StartWhenInitialized(*service_, [this] { BeginLoading(); });
}

void RewardedAdController::InitializeAdsInternal() {
  if (service_) loader_.StartNow([this] { BeginLoading(); });
}

void RewardedAdController::BeginLoading() {
  CustomLogger::LogWarning(kTitle, "Rewarded ad starts loading");
  LoadRewardedAd();
}

void RewardedAdController::Register() {
  auto& s = *service_;
  handlers_.push_back(
      s.OnRewardedAdLoaded.Subscribe([this](const std::string& unit, const auto&) { OnLoaded(unit); }));
  handlers_.push_back(s.OnRewardedAdLoadFailed.Subscribe(
      [this](const std::string& unit, const services::ads::ErrorInfo& e) { OnLoadFailed(unit, e); }));
  handlers_.push_back(s.OnRewardedAdDisplayed.Subscribe(
      [this](const std::string& unit, const services::ads::AdInfo& info) { OnDisplayed(unit, info); }));
  handlers_.push_back(s.OnRewardedAdFailedToDisplay.Subscribe(
      [this](const std::string& unit, const services::ads::ErrorInfo& e, const auto&) {
        OnFailedToDisplay(unit, e);
      }));
  handlers_.push_back(
      s.OnRewardedAdHidden.Subscribe([this](const std::string& unit, const auto&) { OnHidden(unit); }));
  handlers_.push_back(s.OnRewardedAdReceivedReward.Subscribe(
      [this](const std::string& unit, const auto&, const services::ads::AdInfo& info) {
        OnReward(unit, info);
      }));
}

void RewardedAdController::LoadRewardedAd() {
  // Nothing loads before the service is initialised; its initialised event starts the first load.
  if (service_) loader_.Load();
}

bool RewardedAdController::GetIsAdReady() const {
  return service_ && service_->IsRewardedAdReady(rewardedAdUnitId_);
}

void RewardedAdController::ShowAd(ShowEnded onShowEnded, std::optional<std::string> placement) {
  if (!service_ || current_) {
    CustomLogger::LogWarning(kTitle, service_ ? "ShowAd failed, cuz a rewarded ad is already showing!"
                                              : "ShowAd failed, cuz the ad service is not set up!");
    if (onShowEnded) onShowEnded(AdShowResult::FailedToDisplay);
    return;
  }
  current_ = Show{std::move(onShowEnded), placement.value_or(""), false};
  displayTimeout_.Arm([this] {
    CustomLogger::LogWarning(kTitle, "Rewarded ad was not displayed in time");
    EndShow(AdShowResult::FailedToDisplay);
    LoadRewardedAd();
  });
  service_->ShowRewardedAd(rewardedAdUnitId_, std::move(placement));
}

void RewardedAdController::EndShow(AdShowResult result) {
  if (!current_) return;
  displayTimeout_.Disarm();
  ShowEnded onEnded = std::move(current_->onEnded);
  current_.reset();
  if (onEnded) onEnded(result);
}

void RewardedAdController::OnLoaded(const std::string& unit) {
  if (unit != rewardedAdUnitId_) return;
  loader_.OnLoaded();
  CustomLogger::LogWarning(kTitle, "Rewarded ad is ready");
  CustomLogger::LogMessage(kServiceTitle, "onRewardedVideoLoaded");
}

void RewardedAdController::OnLoadFailed(const std::string& unit, const services::ads::ErrorInfo& error) {
  if (unit != rewardedAdUnitId_) return;
  CustomLogger::LogWarning(kTitle, "Rewarded ad failed to load: " + error.message + "; next try in " +
                                       engine::ToText(loader_.NextReloadDelay()) + " seconds");
  CustomLogger::LogWarning(kServiceTitle, "onRewardedVideoFailedToLoad");
  loader_.ScheduleReload();
}

void RewardedAdController::OnDisplayed(const std::string& unit, const services::ads::AdInfo& info) {
  if (unit != rewardedAdUnitId_ || !current_ || info.placement != current_->placement) return;
  current_->displayed = true;
  displayTimeout_.Disarm();
}

void RewardedAdController::OnFailedToDisplay(const std::string& unit, const services::ads::ErrorInfo& error) {
  if (unit != rewardedAdUnitId_) return;
  CustomLogger::LogWarning(kTitle, "Rewarded ad failed to display: " + error.message);
  EndShow(AdShowResult::FailedToDisplay);
  LoadRewardedAd();
}

void RewardedAdController::OnHidden(const std::string& unit) {
  if (unit != rewardedAdUnitId_) return;
  EndShow(AdShowResult::NotRewarded);
  LoadRewardedAd();
}

void RewardedAdController::OnReward(const std::string& unit, const services::ads::AdInfo& info) {
  if (unit != rewardedAdUnitId_ || !current_ || !current_->displayed ||
      info.placement != current_->placement) {
    CustomLogger::LogWarning(
        kTitle, "A reward for placement '" + info.placement + "' ignored, cuz its show has already ended!");
    return;
  }
  EndShow(AdShowResult::Rewarded);
  CustomLogger::LogMessage(kServiceTitle, "onRewardedVideoShown");
}

void RewardedAdController::onRewardedVideoShowFailed() {
  CustomLogger::LogWarning(kServiceTitle, "onRewardedVideoShowFailed");
}
void RewardedAdController::onRewardedVideoFinished(double amount, const std::string& name) {
  CustomLogger::LogMessage(kServiceTitle,
                           "onRewardedVideoFinished with amount " + engine::ToText(amount) + " " + name);
}
void RewardedAdController::onRewardedVideoClosed(bool) {
  CustomLogger::LogMessage(kServiceTitle, "onRewardedVideoClosed");
}
void RewardedAdController::onRewardedVideoExpired() {
  CustomLogger::LogWarning(kServiceTitle, "onRewardedVideoExpired");
}
void RewardedAdController::onRewardedVideoClicked() {
  CustomLogger::LogMessage(kServiceTitle, "onRewardedVideoClicked");
}

}  // namespace tickle
