#pragma once
// The interstitial format of the ad mediation service, for one scene.
//
// Contract:
// - Starts like the rewarded controller (AdFormatController.h): handlers at once, the first load
//   when the service is initialised; the handlers stay registered for its own lifetime only.
// - A failed load is tried again with the same back-off as rewarded ads (2 s doubling, at most
//   64 s); a show that ends asks for a new load at once.
// - Every `ShowInterstitial` ends in exactly one run of its `onShowEnd` (when given): when the ad
//   is closed, fails to display or is not displayed within
//   `AdDisplayTimeout::kDisplayTimeoutSeconds` (a later frame), or inside the call when an interstitial is
//   still showing or there is no service. It is not run when the controller ends first.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/ads/AdFormatController.h"

namespace tickle {

class InterstitialAdController : public AdFormatController {
 public:
  // The interstitial ad unit: the setting "ads.interstitialAdUnitId".
  static constexpr const char* kAdUnitSetting = "ads.interstitialAdUnitId";
  static constexpr double kFirstReloadDelaySeconds = AdUnitLoader::kFirstReloadDelaySeconds;
  static constexpr double kMaxReloadDelaySeconds = AdUnitLoader::kMaxReloadDelaySeconds;

  InterstitialAdController();
  ~InterstitialAdController() override;

  void LoadInterstitial() { Load(); }
  void ShowInterstitial(std::function<void()> onShowEnd);
  bool GetIsAdReady() const;
  // Runs and forgets the remembered callback and clears the showing mark.
  void ProcessShowEnd();
  bool IsShowing() const { return _isShowed; }
  const std::string& interAdUnitId() const { return Unit(); }

 private:
  void Register(services::ads::AdService& service, std::vector<engine::Subscription>& handlers) override;
  void RequestLoad(services::ads::AdService& service, const std::string& unit) override {
    service.LoadInterstitial(unit);
  }

  std::function<void()> OnShowEnd;
  bool _isShowed = false;
};

}  // namespace tickle
