#pragma once
// The one facade that screens use for ads: rewarded ads by placement, one at a time, and
// interstitials when one is ready. Bound per scene by `AdsControllersInstaller`.
//
// Contract of the four rewarded shows:
// - `OnRewardedVideoShown` (may be empty) runs only when the viewer earned the reward of this
//   show, on a later frame.
// - `onShowEnded` (may be empty) runs exactly once for every request: Refused inside the call
//   while another rewarded show is running (with the warning "<operation> failed, cuz Ad is
//   already showing!"), otherwise Rewarded (right after `OnRewardedVideoShown`), NotRewarded or
//   FailedToDisplay on a later frame. So a caller that waits for a show always stops waiting.
// - `IsAdShowed` is true from an accepted request until its ending.
// Neither callback runs once the manager has ended (its scene is gone).

#include <functional>

#include "engine/di/Container.h"
#include "online/ads/AdShowResult.h"
#include "online/ads/InterstitialAdController.h"
#include "online/ads/RewardedAdController.h"

namespace tickle {

class AdsManager : public engine::IInjectable, public engine::IInitializable {
 public:
  using Callback = std::function<void()>;
  using ShowEnded = std::function<void(AdShowResult)>;

  AdsManager() = default;
  // Controllers stay the caller's and must outlive the manager; either may be null.
  AdsManager(RewardedAdController* rewarded, InterstitialAdController* interstitial)
      : rewardedController(rewarded), _interstitialAd(interstitial) {}

  // Takes the scene's `RewardedAdController` and `InterstitialAdController`.
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override { isAdsShowing = false; }

  void ShowAdWithoutReward(Callback OnRewardedVideoShown, ShowEnded onShowEnded = {});
  void ShowAdWithCoinsBoost(Callback OnRewardedVideoShown, ShowEnded onShowEnded = {});
  void ShowAdWithCrystalsReward(Callback OnRewardedVideoShown, ShowEnded onShowEnded = {});
  void ShowAdWithEnergyReward(Callback OnRewardedVideoShown, ShowEnded onShowEnded = {});

  // Whether a rewarded ad is loaded and ready (interstitials do not count).
  bool GetIsSomeAdReady() const;
  // Shows an interstitial when one is ready; `onShowEnd` (when given) runs exactly once: when it
  // was closed or failed to display, or at once when none is ready or one is still showing.
  void ShowInterstitial(Callback onShowEnd);

  bool IsAdShowed() const { return isAdsShowing; }

 private:
  void ShowRewarded(const char* operation, std::optional<std::string> placement, Callback onRewarded,
                    ShowEnded onShowEnded);

  bool isAdsShowing = false;
  RewardedAdController* rewardedController = nullptr;
  InterstitialAdController* _interstitialAd = nullptr;
};

}  // namespace tickle
