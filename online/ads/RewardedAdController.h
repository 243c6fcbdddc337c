#pragma once
// The rewarded format of the ad mediation service, for one scene: loads an ad for the rewarded
// unit, shows it for a placement and turns the service's events into one ending per show.
//
// Contract:
// - The service is the process's (`ServiceClients::Ads`). The controller registers its handlers
//   when the container initialises it and loads once the service is initialised (at once, or on
//   its initialised event; AdFormatController.h). The handlers stay registered for the
//   controller's lifetime only.
// - A failed load is tried again after a back-off: 2 s, then twice as long after each further
//   failure, at most `kMaxReloadDelaySeconds` (unscaled time); a successful load resets it. A
//   show that ends (hidden or failed to display) asks for a new load at once.
// - A reward counts only for the show that earned it: it must come after that show was displayed
//   and before it ended, for the same unit and placement. A reward that arrives after its show
//   was hidden, or before the next show was displayed, is logged and ignored.
// - A show the service has not displayed within `AdDisplayTimeout::kDisplayTimeoutSeconds` ends
//   as FailedToDisplay; its later events are ignored.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "online/ads/AdFormatController.h"
#include "online/ads/AdShowResult.h"

namespace tickle {

class RewardedAdController : public AdFormatController {
 public:
  static constexpr std::string_view coinsBoost = "coinsBoost";
  static constexpr std::string_view rewardCrystals3 = "rewardCrystals3";
  static constexpr std::string_view rewardEnergy1 = "rewardEnergy1";
  // The rewarded ad unit: the setting "ads.rewardedAdUnitId".
  static constexpr const char* kAdUnitSetting = "ads.rewardedAdUnitId";
  static constexpr double kFirstReloadDelaySeconds = AdUnitLoader::kFirstReloadDelaySeconds;
  static constexpr double kMaxReloadDelaySeconds = AdUnitLoader::kMaxReloadDelaySeconds;

  using ShowEnded = std::function<void(AdShowResult)>;

  RewardedAdController();
  ~RewardedAdController() override;

  void LoadRewardedAd() { Load(); }

  // Starts a show of the rewarded unit with `placement` (none: no placement is passed).
  // `onShowEnded` runs exactly once: Rewarded, NotRewarded or FailedToDisplay on a later frame,
  // or FailedToDisplay inside this call when there is no service or a show is still running
  // (callers keep to one show at a time; the manager does). It is not run when the controller
  // ends first.
  void ShowAd(ShowEnded onShowEnded, std::optional<std::string> placement);
  bool GetIsAdReady() const;
  // True from an accepted ShowAd until its ending.
  bool IsShowing() const { return current_.has_value(); }

  const std::string& rewardedAdUnitId() const { return Unit(); }
  // The delay of the next reload after a failure, in seconds.
  double NextReloadDelay() const { return Loader().NextReloadDelay(); }

  // Log-only hooks of the service's older event names.
  void onRewardedVideoShowFailed();
  void onRewardedVideoFinished(double amount, const std::string& name);
  void onRewardedVideoClosed(bool finished);
  void onRewardedVideoExpired();
  void onRewardedVideoClicked();

 private:
  struct Show {
    ShowEnded onEnded;
    std::string placement;  // "" for none
    bool displayed = false;
  };
  void Register(services::ads::AdService& service, std::vector<engine::Subscription>& handlers) override;
  void RequestLoad(services::ads::AdService& service, const std::string& unit) override {
    service.LoadRewardedAd(unit);
  }
  void EndShow(AdShowResult result);
  void OnLoaded(const std::string& unit);
  void OnLoadFailed(const std::string& unit, const services::ads::ErrorInfo& error);
  void OnDisplayed(const std::string& unit, const services::ads::AdInfo& info);
  void OnFailedToDisplay(const std::string& unit, const services::ads::ErrorInfo& error);
  void OnHidden(const std::string& unit);
  void OnReward(const std::string& unit, const services::ads::AdInfo& info);

  std::optional<Show> current_;
};

}  // namespace tickle
